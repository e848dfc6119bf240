#pragma once
// The main form's image list of the item types (imgItemTypes): one icon per
// Item type, index = type, for the trees of the data, the transfer wizard's
// folders and the device frame, which also draws its watches (index 31)
// and belts (32) from it. The icons are the desktop style's own, looked up
// when first drawn or measured (one lookup per kind shared by its copies).
// Main thread; needs a QApplication.
#include <QIcon>
#include <QList>

namespace Vaskel::Shell {

inline constexpr int WatchImageIndex = 31;
inline constexpr int BeltImageIndex = 32;

QList<QIcon> ItemTypeImages();

} // namespace Vaskel::Shell

#include "Programs/Trevalo/Shell/ItemTypeImages.h"

#include <QApplication>
#include <QIconEngine>
#include <QStyle>

#include <memory>
#include <optional>

namespace Vaskel::Shell {

namespace {
bool IsLogItemType(int type)
{
    return type == 3 || type == 5 || type == 6 || type == 10 || type == 11 || type == 12;
}

// The style's icon, asked of the style when it is first drawn or measured:
// finding a standard icon searches the desktop's icon themes and reads the
// image files, which the start of the program need not wait for. The copies
// of one icon share the icon found.
class TStandardIconEngine final : public QIconEngine {
public:
    explicit TStandardIconEngine(QStyle::StandardPixmap pixmap) : m_found(std::make_shared<Found>(pixmap)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("TStandardIconEngine"); }
    QIconEngine* clone() const override { return new TStandardIconEngine(*this); }

private:
    struct Found {
        explicit Found(QStyle::StandardPixmap pixmap) : pixmap(pixmap) {}
        QStyle::StandardPixmap pixmap;
        std::optional<QIcon> icon;
    };

    const QIcon& Icon()
    {
        if (!m_found->icon)
            m_found->icon = QApplication::style()->standardIcon(m_found->pixmap);
        return *m_found->icon;
    }

    std::shared_ptr<Found> m_found;
};
} // namespace

QList<QIcon> ItemTypeImages()
{
    QList<QIcon> images;
    for (int type = 0; type <= BeltImageIndex; ++type) {
        QStyle::StandardPixmap pixmap = QStyle::SP_DirIcon;   // users, teams, athletes, folders
        if (IsLogItemType(type))
            pixmap = QStyle::SP_FileIcon;
        else if (type == WatchImageIndex)
            pixmap = QStyle::SP_ComputerIcon;
        else if (type == BeltImageIndex)
            pixmap = QStyle::SP_DriveHDIcon;
        images.push_back(QIcon(new TStandardIconEngine(pixmap)));
    }
    return images;
}

} // namespace Vaskel::Shell

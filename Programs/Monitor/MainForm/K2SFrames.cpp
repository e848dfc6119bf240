/*
 * Registers a left-column panel by copying the arguments into a new record at the end of the list;
 * the record's Frame stays null, and the panel must outlive the record.
 */
#include "Programs/Monitor/MainForm/K2SFrames.h"

#include <QVariant>
#include <QWidget>

namespace Vaskel::Monitor {

void K2SFrames::AddLeftPanels(QWidget* panel, bool canCollapse, bool canResize, int share, int collapsed)
{
    panel->setMinimumHeight(20);
    panel->setProperty("tag", share);
    auto record = std::make_unique<Panel>();
    record->Control = panel;
    record->Collapsed = collapsed;
    record->Resizing = canResize;
    record->CanResize = canResize;
    record->CanCollapse = canCollapse;
    record->Share = share;
    record->BaseShare = share;
    m_leftPanels.push_back(std::move(record));
}

} // namespace Vaskel::Monitor

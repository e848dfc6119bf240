#include "Programs/Trevalo/Shell/MainFormLayout.h"

#include "Common/OS/IniFile.h"
#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Vaskel::Shell {

std::string TMainFormLayout::Section(int userId)
{
    return "Layout" + std::to_string(userId);
}

TMainFormLayout TMainFormLayout::Read(const SwToolkit::TIniFile& ini, int userId)
{
    const std::string section = Section(userId);
    auto read = [&](const char* key, int defaultValue) { return ini.ReadInteger(section, key, defaultValue); };
    TMainFormLayout layout;
    layout.Top = read("Top", 0);
    layout.Left = read("Left", 0);
    layout.Height = read("Height", 600);
    layout.Width = read("Width", 800);
    layout.panLeftWidth = read("panLeftWidth", 207);
    layout.panUpperLeftProportion = read("panUpperLeftProportion", 200);
    layout.panMiddleLeftProportion = read("panMiddleLeftProportion", 100);
    layout.panLowerLeftProportion = read("panLowerLeftProportion", 100);
    layout.panUpperRightProportion = read("panUpperRightProportion", static_cast<int>(layout.Height * 0.66));
    layout.panLowerRightProportion = read("panLowerRightProportion", static_cast<int>(layout.Height * 0.33));
    layout.panUpperLeftCollapsed = read("panUpperLeftCollapsed", 0) != 0;
    layout.panMiddleLeftCollapsed = read("panMiddleLeftCollapsed", 0) != 0;
    layout.panLowerLeftCollapsed = read("panLowerLeftCollapsed", 0) != 0;
    return layout;
}

bool TMainFormLayout::Write(SwToolkit::TIniFile& ini, int userId) const
{
    const std::string section = Section(userId);
    bool written = true;
    auto write = [&](const char* key, int value) { written = ini.WriteInteger(section, key, value) && written; };
    write("Top", Top);
    write("Left", Left);
    write("Height", Height);
    write("Width", Width);
    write("panLeftWidth", panLeftWidth);
    write("panUpperLeftProportion", panUpperLeftProportion);
    write("panMiddleLeftProportion", panMiddleLeftProportion);
    write("panLowerLeftProportion", panLowerLeftProportion);
    write("panUpperRightProportion", panUpperRightProportion);
    write("panLowerRightProportion", panLowerRightProportion);
    write("panUpperLeftCollapsed", panUpperLeftCollapsed ? 1 : 0);
    write("panMiddleLeftCollapsed", panMiddleLeftCollapsed ? 1 : 0);
    write("panLowerLeftCollapsed", panLowerLeftCollapsed ? 1 : 0);
    return written;
}

namespace {

QRect AvailableScreen(const QRect& window)
{
    QScreen* screen = QGuiApplication::screenAt(window.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : window;
}

} // namespace

void ApplyLayout(const TMainFormLayout& layout, const TLayoutControls& controls)
{
    // The window's frame, not only its inside, stays on the screen.
    const QSize frame = controls.form->frameGeometry().size() - controls.form->size();
    const QRect stored(layout.Left, layout.Top, layout.Width + frame.width(), layout.Height + frame.height());
    const QRect window = ClampToScreen(stored, AvailableScreen(stored));
    controls.form->move(window.topLeft());
    controls.form->resize(window.size() - frame);
    // The areas are sized within the new window, not the old one.
    if (controls.form->layout() != nullptr)
        controls.form->layout()->activate();
    controls.columns->SetWidgetSize(controls.panLeft, layout.panLeftWidth);
    controls.leftColumn->setSizes(
        {layout.panUpperLeftProportion, layout.panMiddleLeftProportion, layout.panLowerLeftProportion});
    controls.rightColumn->setSizes({layout.panUpperRightProportion, layout.panLowerRightProportion});
    const std::pair<Ui::TfraBaseFrame*, bool> collapsed[] = {{controls.treeFrame, layout.panUpperLeftCollapsed},
                                                             {controls.deviceFrame, layout.panMiddleLeftCollapsed},
                                                             {controls.communityFrame, layout.panLowerLeftCollapsed}};
    for (const auto& [frame, value] : collapsed)
        if (frame != nullptr)
            frame->setCollapsed(value ? 1 : 0);
}

TMainFormLayout CaptureLayout(const TLayoutControls& controls, const TMainFormLayout& previous)
{
    TMainFormLayout layout;
    layout.Top = controls.form->y();
    layout.Left = controls.form->x();
    layout.Height = controls.form->height();
    layout.Width = controls.form->width();
    layout.panLeftWidth = controls.columns->WidgetSize(controls.panLeft);
    layout.panUpperLeftProportion = controls.leftColumn->WidgetSize(controls.panLogbook);
    layout.panMiddleLeftProportion = controls.leftColumn->WidgetSize(controls.panDevice);
    layout.panLowerLeftProportion = controls.leftColumn->WidgetSize(controls.panWWW);
    layout.panUpperRightProportion = controls.rightColumn->WidgetSize(controls.panMain);
    layout.panLowerRightProportion = controls.rightColumn->WidgetSize(controls.panBottom);
    auto collapsed = [](const Ui::TfraBaseFrame* frame, bool kept) { return frame != nullptr ? frame->collapsed != 0 : kept; };
    layout.panUpperLeftCollapsed = collapsed(controls.treeFrame, previous.panUpperLeftCollapsed);
    layout.panMiddleLeftCollapsed = collapsed(controls.deviceFrame, previous.panMiddleLeftCollapsed);
    layout.panLowerLeftCollapsed = collapsed(controls.communityFrame, previous.panLowerLeftCollapsed);
    return layout;
}

QRect ClampToScreen(const QRect& window, const QRect& screen)
{
    const int width = std::clamp(window.width(), 1, std::max(1, screen.width()));
    const int height = std::clamp(window.height(), 1, std::max(1, screen.height()));
    const int left = std::clamp(window.left(), screen.left(), screen.left() + screen.width() - width);
    const int top = std::clamp(window.top(), screen.top(), screen.top() + screen.height() - height);
    return QRect(left, top, width, height);
}

} // namespace Vaskel::Shell

#include "Programs/Trevalo/Shell/MainFormLayout.h"

#include "Common/OS/IniFile.h"
#include "Common/Ui/BaseFrame.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"

#include <QGuiApplication>
#include <QLayout>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Vaskel::Shell {

std::string TMainFormLayout::Section(int userId)
{
    return "Layout" + std::to_string(userId);
}

double ScreenPixelRatio()
{
    const double ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

namespace {

constexpr const char* ScaleKey = "ScalePercent";

// The scale factor a layout was written at; 0 when it was not stored (an
// earlier version wrote none) or makes no sense.
double WrittenScale(const SwToolkit::TIniFile& ini, const std::string& section)
{
    const int percent = ini.ReadInteger(section, ScaleKey, 0);
    return percent >= 25 && percent <= 1000 ? percent / 100.0 : 0.0;
}

} // namespace

TMainFormLayout TMainFormLayout::Read(const SwToolkit::TIniFile& ini, int userId, double ratio)
{
    const std::string section = Section(userId);
    const double written = WrittenScale(ini, section);
    // A stored value in units: the file holds screen pixels; `perUnit` is
    // the pixels a unit had. A missing key stands for its default, in units.
    auto read = [&](const char* key, int defaultValue, double perUnit) {
        constexpr int absent = std::numeric_limits<int>::min();
        const int pixels = ini.ReadInteger(section, key, absent);
        return pixels == absent ? defaultValue : static_cast<int>(std::lround(pixels / perUnit));
    };
    // The window: the same pixels on the screen, whatever the scale now.
    TMainFormLayout layout;
    layout.Top = read("Top", 0, ratio);
    layout.Left = read("Left", 0, ratio);
    layout.Height = read("Height", 600, ratio);
    layout.Width = read("Width", 800, ratio);
    // The areas: the units they had when they were written.
    const double area = written > 0 ? written : ratio;
    layout.panLeftWidth = read("panLeftWidth", FirstStartColumn, area);
    if (written == 0 && ratio > 1) {
        // Taken at an unknown scale: most likely a smaller one, where the
        // same pixels were more units. The column keeps a first start's
        // width then, unless its pixels were fewer (a user narrowed it).
        const int pixels = ini.ReadInteger(section, "panLeftWidth", FirstStartColumn);
        layout.panLeftWidth = std::max(layout.panLeftWidth, std::min(pixels, FirstStartColumn));
    }
    layout.panUpperLeftProportion = read("panUpperLeftProportion", 200, area);
    layout.panMiddleLeftProportion = read("panMiddleLeftProportion", 100, area);
    layout.panLowerLeftProportion = read("panLowerLeftProportion", 100, area);
    // The right-hand defaults follow the height read, in units.
    layout.panUpperRightProportion =
        read("panUpperRightProportion", static_cast<int>(layout.Height * 0.66), area);
    layout.panLowerRightProportion =
        read("panLowerRightProportion", static_cast<int>(layout.Height * 0.33), area);
    layout.panUpperLeftCollapsed = ini.ReadInteger(section, "panUpperLeftCollapsed", 0) != 0;
    layout.panMiddleLeftCollapsed = ini.ReadInteger(section, "panMiddleLeftCollapsed", 0) != 0;
    layout.panLowerLeftCollapsed = ini.ReadInteger(section, "panLowerLeftCollapsed", 0) != 0;
    return layout;
}

bool TMainFormLayout::Stored(const SwToolkit::TIniFile& ini, int userId)
{
    return ini.SectionExists(Section(userId));
}

TMainFormLayout TMainFormLayout::FirstStart(const QRect& screen)
{
    TMainFormLayout layout;
    layout.Width = screen.width() * 4 / 5;
    layout.Height = screen.height() * 4 / 5;
    layout.Left = screen.left() + (screen.width() - layout.Width) / 2;
    layout.Top = screen.top() + (screen.height() - layout.Height) / 2;
    // The data tree and the calendar take three fifths of the left column,
    // the device and community areas a fifth each: the calendar's period
    // views need the room (on a small or scaled screen most of all), and a
    // collapsed lower area still comes back at a third of the window.
    layout.panUpperLeftProportion = 3 * layout.panMiddleLeftProportion;
    layout.panUpperRightProportion = static_cast<int>(layout.Height * 0.66);
    layout.panLowerRightProportion = static_cast<int>(layout.Height * 0.33);
    return layout;
}

bool TMainFormLayout::Write(SwToolkit::TIniFile& ini, int userId, double ratio) const
{
    const std::string section = Section(userId);
    const TMainFormLayout pixels = ratio == 1.0 ? *this : Scaled(ratio);
    bool written = true;
    auto write = [&](const char* key, int value) { written = ini.WriteInteger(section, key, value) && written; };
    write("Top", pixels.Top);
    write("Left", pixels.Left);
    write("Height", pixels.Height);
    write("Width", pixels.Width);
    write("panLeftWidth", pixels.panLeftWidth);
    write("panUpperLeftProportion", pixels.panUpperLeftProportion);
    write("panMiddleLeftProportion", pixels.panMiddleLeftProportion);
    write("panLowerLeftProportion", pixels.panLowerLeftProportion);
    write("panUpperRightProportion", pixels.panUpperRightProportion);
    write("panLowerRightProportion", pixels.panLowerRightProportion);
    write("panUpperLeftCollapsed", panUpperLeftCollapsed ? 1 : 0);
    write("panMiddleLeftCollapsed", panMiddleLeftCollapsed ? 1 : 0);
    write("panLowerLeftCollapsed", panLowerLeftCollapsed ? 1 : 0);
    write(ScaleKey, static_cast<int>(std::lround(ratio * 100)));
    return written;
}

TMainFormLayout TMainFormLayout::Scaled(double factor) const
{
    auto scale = [factor](int value) { return static_cast<int>(std::lround(value * factor)); };
    TMainFormLayout scaled = *this;
    for (int TMainFormLayout::*member :
         {&TMainFormLayout::Top, &TMainFormLayout::Left, &TMainFormLayout::Height, &TMainFormLayout::Width,
          &TMainFormLayout::panLeftWidth, &TMainFormLayout::panUpperLeftProportion,
          &TMainFormLayout::panMiddleLeftProportion, &TMainFormLayout::panLowerLeftProportion,
          &TMainFormLayout::panUpperRightProportion, &TMainFormLayout::panLowerRightProportion})
        scaled.*member = scale(this->*member);
    return scaled;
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

QRect AvailableScreenOf(const QWidget& widget)
{
    QScreen* screen = widget.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The margins the window manager's frame adds around the window's inside.
// Before the window has a frame, a top-level window is given room for a
// usual title bar and border: a window placed flush with the screen's top
// would otherwise have its title bar pushed off the screen.
QMargins FrameMargins(const QWidget& form)
{
    const QRect frame = form.frameGeometry();
    const QRect inside = form.geometry();
    if (frame == inside && form.isWindow()) {
        const int border = 4;
        const int title = std::max(form.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &form),
                                   form.fontMetrics().height() + 12);
        return {border, title + border, border, border};
    }
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

void PlaceInside(QWidget& form, const QRect& inside)
{
    const QMargins frame = FrameMargins(form);
    const QRect window = inside.marginsAdded(frame);
    form.setGeometry(ClampToScreen(window, AvailableScreen(window)).marginsRemoved(frame));
}

// The window manager frames a new window after it was placed: once the frame
// is known, the window is moved so that the frame (its title bar too) is on
// the screen. Once; removes itself.
class KeepFrameOnScreen : public QObject {
public:
    explicit KeepFrameOnScreen(QWidget* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool moved = type == QEvent::Move || type == QEvent::Show || type == QEvent::Resize ||
                           type == QEvent::ActivationChange || type == QEvent::WindowStateChange;
        if (watched == m_form && moved && m_form->frameGeometry() != m_form->geometry()) {
            m_form->removeEventFilter(this);
            PlaceInside(*m_form, m_form->geometry());
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_form;
};

// Holds the layouts of the docking areas while the window and its columns
// take their sizes one after the other: the frames in them (plots, grids)
// are laid out once, at the areas' final sizes, not at each size between.
class HeldAreaLayouts {
public:
    explicit HeldAreaLayouts(const TLayoutControls& controls)
    {
        for (QWidget* area : {controls.panLogbook, controls.panDevice, controls.panWWW, controls.panMain,
                              controls.panBottom})
            if (area != nullptr && area->layout() != nullptr && area->layout()->isEnabled()) {
                area->layout()->setEnabled(false);
                m_held.push_back(area->layout());
            }
    }
    ~HeldAreaLayouts()
    {
        for (QLayout* layout : m_held) {
            layout->setEnabled(true);
            layout->invalidate();
            layout->activate();
        }
    }
    HeldAreaLayouts(const HeldAreaLayouts&) = delete;
    HeldAreaLayouts& operator=(const HeldAreaLayouts&) = delete;

private:
    std::vector<QLayout*> m_held;
};

void ApplyLayout(const TMainFormLayout& layout, const TLayoutControls& controls)
{
    {
        const HeldAreaLayouts held(controls);
        // Position and size are those of the window's inside, as captured:
        // the window manager puts its frame around them, so a window
        // restored where it was left stays there (a frame position restored
        // as the inside's would move the window up by the title bar at
        // every start). The frame, not only the inside, stays on the screen.
        PlaceInside(*controls.form, QRect(layout.Left, layout.Top, layout.Width, layout.Height));
        if (controls.form->frameGeometry() == controls.form->geometry())
            new KeepFrameOnScreen(controls.form);
        // The areas are sized within the new window, not the old one.
        if (controls.form->layout() != nullptr)
            controls.form->layout()->activate();
        controls.columns->SetWidgetSize(controls.panLeft, layout.panLeftWidth);
        controls.leftColumn->setSizes(
            {layout.panUpperLeftProportion, layout.panMiddleLeftProportion, layout.panLowerLeftProportion});
        controls.rightColumn->setSizes({layout.panUpperRightProportion, layout.panLowerRightProportion});
    }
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
    const QRect inside = controls.form->geometry();
    layout.Top = inside.top();
    layout.Left = inside.left();
    layout.Height = inside.height();
    layout.Width = inside.width();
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

/*
 * Asks the user something in a small modal window, a message, a yes/no question or one line of
 * text, and returns the chosen button as a modal result. A call clears the old results, picks the
 * page, fills in its texts, selects the buttons and the control to focus, and then runs the window
 * in front of any wait window. Button positions and focus are settled later, in FormShow, once
 * captions and visibility are known. Enter and Escape are caught by an event filter on the child
 * controls and answered according to the buttons on show. The free functions at the end reuse the
 * shared window if there is one and otherwise build one for a single question.
 */
#include "Programs/Trevalo/Common/AskForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/TitleWidth.h"
#include "Common/Ui/WaitWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace Vaskel::Shell {

// May be null, so callers test it first. The destructor of the window it points to resets it,
// which keeps it from dangling.
TfrmAsk* frmAsk = nullptr;

namespace {
// The button captions of the string table.
enum : int { IdOk = 10, IdCancel = 20, IdYes = 24, IdNo = 28 };

const QColor MarginColor(148, 144, 139);
const QColor InnerColor(235, 235, 235);
// Least size of a button; FormShow goes beyond it when a caption needs more room.
constexpr int ButtonWidth = 73;
constexpr int ButtonHeight = 25;
constexpr int ButtonTop = 8;
constexpr int ButtonGap = 8;

// The palette colour shows only because autoFillBackground is on; a plain child widget otherwise
// lets its parent's background through.
QWidget* Panel(QWidget* parent, const char* name, const QColor& color)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
    return panel;
}

// Hands the control back with its own type, so creating, naming and storing it fit in one
// expression.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

// Asks for the control's own hidden flag, not isVisible, which would also be false while the
// window or another ancestor is not yet on screen.
bool Shown(const QWidget* control)
{
    return !control->isHidden();
}
} // namespace

TfrmAsk::TfrmAsk(QWidget* owner) : TForm(owner)
{
    try {
        setObjectName("TfrmAsk");
        // CustomizeWindowHint drops the default title bar extras, so the window asks for a caption
        // without a close button.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
        setModal(true);

        panTop = Panel(this, "panTop", MarginColor);
        panLeft = Panel(this, "panLeft", MarginColor);
        panRight = Panel(this, "panRight", MarginColor);
        panBottom = Panel(this, "panBottom", MarginColor);
        panInner = Panel(this, "panInner", InnerColor);
        // The #panInner selector keeps the border on this panel; bare properties would be
        // inherited by the labels and edits inside it.
        panInner->setStyleSheet("#panInner { border-top: 1px solid white; border-left: 1px solid white; "
                                "border-bottom: 1px solid palette(mid); border-right: 1px solid palette(mid); }");

        btnOk = Named(new QPushButton(panBottom), "btnOk");
        btnCancel = Named(new QPushButton(panBottom), "btnCancel");
        btnYes = Named(new QPushButton(panBottom), "btnYes");
        btnNo = Named(new QPushButton(panBottom), "btnNo");
        const std::pair<QPushButton*, int> results[] = {{btnOk, Ui::mrOk}, {btnCancel, Ui::mrCancel},
                                                        {btnYes, Ui::mrYes}, {btnNo, Ui::mrNo}};
        for (const auto& [button, result] : results) {
            button->resize(ButtonWidth, ButtonHeight);
            // Push buttons in a QDialog are auto-default unless told otherwise, and would then
            // compete for Enter, which FormKeyPress decides here.
            button->setAutoDefault(false);
            button->setStyleSheet("background-color: rgb(235, 235, 235);");
            SetButtonModalResult(button, result);
        }

        PagesAsk = Named(new QStackedWidget(panInner), "PagesAsk");
        tabMessage = Named(new QWidget(PagesAsk), "tabMessage");
        tabText = Named(new QWidget(PagesAsk), "tabText");
        tabMemo = Named(new QWidget(PagesAsk), "tabMemo");
        PagesAsk->addWidget(tabMessage);
        PagesAsk->addWidget(tabText);
        PagesAsk->addWidget(tabMemo);

        lblMessage = Named(new QLabel(tabMessage), "lblMessage");
        lblMessage->move(8, 8);
        lblText = Named(new QLabel(tabText), "lblText");
        lblText->move(8, 8);
        edtText = Named(new QLineEdit(tabText), "edtText");
        // The height taken here stays; PlaceControls changes the width alone.
        edtText->setGeometry(8, 32, 299, edtText->sizeHint().height());
        lblMemoTitle = Named(new QLabel("Title", tabMemo), "lblMemoTitle");
        lblMemoTitle->move(8, 8);
        ScrollMemo = Named(new QPlainTextEdit(tabMemo), "ScrollMemo");
        ScrollMemo->setGeometry(8, 40, 297, 153);
        ScrollMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ScrollMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        lblMemoBottom = Named(new QLabel("Bottom", tabMemo), "lblMemoBottom");
        lblMemoBottom->move(8, 200);

        connect(edtText, &QLineEdit::textChanged, this, &TfrmAsk::edtTextChange);
        // Has to follow the creation of the controls, since findChildren sees just those that
        // exist now. A control added further down would handle Enter and Escape itself, as the
        // memo does with Enter.
        for (QWidget* control : findChildren<QWidget*>())
            control->installEventFilter(this);

        resize(332, 273);
        // The desktop shows the caption and the program's name whole.
        Ui::KeepTitleWhole(this);
        FSetAskType(atMessage);
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::TfrmAsk :") + error.what());
    }
}

// The flag goes up first, so that a call arriving while the controls are being released is turned
// away by VerifyInstance. The shared pointer is cleared only by the window it names, because
// temporary windows pass through here too.
TfrmAsk::~TfrmAsk()
{
    m_destroying = true;
    Ui::ReleaseControls(this);
    if (frmAsk == this)
        frmAsk = nullptr;
}

// The bottom strip, BottomHeight tall, takes the place of a lower margin, and the inner panel gets
// what is left. Sizes are held at zero or more for a very small window. The edit keeps 8 pixels
// free on both sides: pages 300 wide give it 284.
void TfrmAsk::PlaceControls()
{
    const int w = width();
    const int h = height();
    const int middle = std::max(0, h - Margin - BottomHeight);
    panTop->setGeometry(0, 0, w, Margin);
    panLeft->setGeometry(0, Margin, Margin, middle);
    panRight->setGeometry(w - Margin, Margin, Margin, middle);
    panBottom->setGeometry(0, h - BottomHeight, w, BottomHeight);
    panInner->setGeometry(Margin, Margin, std::max(0, w - 2 * Margin), middle);
    // The one-pixel inset leaves the border drawn by the style sheet uncovered.
    PagesAsk->setGeometry(1, 1, std::max(0, panInner->width() - 2), std::max(0, panInner->height() - 2));
    // Anchored left, top and right.
    edtText->resize(std::max(40, PagesAsk->width() - 16), edtText->height());
}

void TfrmAsk::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    PlaceControls();
}

// Gives mrCancel when the window is being destroyed or an exception is caught, so a caller can get
// that result although no Cancel button is offered.
int TfrmAsk::Message(const std::string& caption, const std::string& message)
{
    try {
        if (!VerifyInstance(message))
            return Ui::mrCancel;
        ResetResult();
        FSetAskType(atMessage);
        setWindowTitle(Ui::ToQString(caption));
        lblMessage->setText(Ui::ToQString(message));
        // Merely remembered here; FormShow sets the focus when the window appears.
        m_focusControl = btnOk;
        ButtonCaptions();
        ShowButtons(btnOk);
        SetSize(lblMessage);
        return ShowInFront();
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::Message :") + error.what());
        return Ui::mrCancel;
    }
}

// Uses the same page and label as a plain message. A failure counts as No, so the caller never
// takes an error for consent.
int TfrmAsk::YesNo(const std::string& caption, const std::string& question)
{
    try {
        if (!VerifyInstance(question))
            return Ui::mrNo;
        ResetResult();
        FSetAskType(atYesNo);
        setWindowTitle(Ui::ToQString(caption));
        lblMessage->setText(Ui::ToQString(question));
        m_focusControl = btnYes;
        ButtonCaptions();
        ShowButtons(btnYes, btnNo);
        SetSize(lblMessage);
        return ShowInFront();
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::YesNo :") + error.what());
        return Ui::mrNo;
    }
}

int TfrmAsk::Message(const std::string& caption, const std::string& label, const std::string& defaultText)
{
    try {
        if (!VerifyInstance(label))
            return Ui::mrCancel;
        ResetResult();
        FSetAskType(atText);
        setWindowTitle(Ui::ToQString(caption));
        lblText->setText(Ui::ToQString(label));
        lblText->adjustSize();
        edtText->setText(Ui::ToQString(defaultText));
        // With the default selected, typing replaces it at once.
        edtText->selectAll();
        m_focusControl = edtText;
        ShowButtons(btnOk, btnCancel);
        ButtonCaptions();
        // The size stays as the previous use left it.
        return ShowInFront();
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::Message :") + error.what());
        return Ui::mrCancel;
    }
}

// The caption is the program's file name without its extension, so App.exe gives "App".
int TfrmAsk::ShowMessage(const std::string& message)
{
    try {
        return Message(Ui::TApplication::ExeName().stem().string(), message);
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::ShowMessage :") + error.what());
        return Ui::mrCancel;
    }
}

// The guard is a named local so that it lasts until ShowModal returns; an unnamed temporary would
// be gone before the window opened.
int TfrmAsk::ShowInFront()
{
    // A question raised while a wait window stands in front must not open
    // under it.
    const Ui::TMessageInFront inFront(this);
    Ui::TMessageInFront::BringToFront(this);
    return ShowModal();
}

// Several types share the message page. An unknown type is still stored in m_askType, but the
// current page stays.
void TfrmAsk::FSetAskType(unsigned char askType)
{
    try {
        m_askType = askType;
        switch (askType) {
        case atMessage:
        case atYesNo:
        case atMessage2:
            PagesAsk->setCurrentWidget(tabMessage);
            break;
        case atText:
            PagesAsk->setCurrentWidget(tabText);
            break;
        case atMemo:
            PagesAsk->setCurrentWidget(tabMemo);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::FSetAskType :") + error.what());
    }
}

// Keeps a reused window from carrying over the answer to an earlier question.
void TfrmAsk::ResetResult()
{
    m_resultText.clear();
    m_resultText2.clear();
    std::fill(std::begin(m_resultNumbers), std::end(m_resultNumbers), 0);
}

// Needs the label's text to be set already, because the window is sized from it. A label 100 wide
// gives 140, raised to the minimum of 300; one 400 wide gives 440.
void TfrmAsk::SetSize(QLabel* label)
{
    try {
        label->adjustSize();
        const int newHeight = std::max(150, label->height() + BottomHeight + 80);
        const int newWidth = std::max(300, label->width() + 40);
        resize(newWidth, newHeight);
        // Qt holds back the resize event of a hidden window until it is shown, so the panels are
        // placed directly. The centring below reads the new size of PagesAsk.
        PlaceControls();
        label->move(PagesAsk->width() / 2 - label->width() / 2, PagesAsk->height() / 2 - label->height() / 2);
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::SetSize :") + error.what());
    }
}

void TfrmAsk::ButtonCaptions()
{
    btnOk->setText(Ui::ToQString(SwToolkit::LoadResString(IdOk)));
    btnCancel->setText(Ui::ToQString(SwToolkit::LoadResString(IdCancel)));
    btnYes->setText(Ui::ToQString(SwToolkit::LoadResString(IdYes)));
    btnNo->setText(Ui::ToQString(SwToolkit::LoadResString(IdNo)));
}

// Sets the visibility of all four buttons, so none is left over from an earlier question. Unused
// arguments are null and match no button.
void TfrmAsk::ShowButtons(QPushButton* b1, QPushButton* b2, QPushButton* b3, QPushButton* b4)
{
    const QPushButton* given[] = {b1, b2, b3, b4};
    for (QPushButton* button : {btnOk, btnCancel, btnYes, btnNo})
        button->setVisible(std::find(std::begin(given), std::end(given), button) != std::end(given));
    // Stored from right to left, the order in which FormShow places them: for Yes and No the list
    // is No, Yes, which puts No at the right edge.
    m_buttons.clear();
    for (QPushButton* button : {b3, b4, b2, b1}) {
        if (button != nullptr)
            m_buttons.push_back(button);
    }
}

bool TfrmAsk::VerifyInstance(const std::string& message)
{
    if (!m_destroying)
        return true;
    // Goes through the general message box, since this window can no longer show anything.
    Ui::ShowMessage("Error creating message" + (message.empty() ? std::string() : ":\n" + message));
    return false;
}

// The Ui:: prefix matters: the member ShowMessage would open this same window, perhaps the very
// one that just failed.
void TfrmAsk::Log(const std::string& text)
{
    try {
        Ui::ShowMessage(text);
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("TfrmAsk::Log") + error.what());
    }
}

void TfrmAsk::FormShow()
{
    try {
        // The last button of a call's list stands rightmost; each is the
        // usual size, or larger where its caption needs it at the font in use.
        int x = panRight->x();
        // Works leftwards from the right margin. With x at 300 and two buttons 73 wide, the first
        // lands at 227, x drops to 219, and the second lands at 146.
        for (QPushButton* button : m_buttons) {
            const QSize size = button->sizeHint().expandedTo(QSize(ButtonWidth, ButtonHeight));
            button->setGeometry(x - size.width(), ButtonTop, size.width(), size.height());
            x -= size.width() + ButtonGap;
        }
        if (m_focusControl != nullptr && Shown(m_focusControl))
            m_focusControl->setFocus();
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::FormShow :") + error.what());
    }
}

// Returns true when the key is used up. Enter means Yes or OK even while No or Cancel has the
// focus, because the filter sees the key before the button does.
bool TfrmAsk::FormKeyPress(int key)
{
    try {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (Shown(btnYes))
                SetModalResult(Ui::mrYes);
            else if (Shown(btnOk))
                SetModalResult(Ui::mrOk);
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (Shown(btnNo))
                SetModalResult(Ui::mrNo);
            else if (Shown(btnCancel))
                SetModalResult(Ui::mrCancel);
            // Used up even when neither No nor Cancel is shown: Escape on a message with OK alone
            // leaves the window open.
            return true;
        }
    } catch (const std::exception& error) {
        Log(std::string("TfrmAsk::FormKeyPress :") + error.what());
    }
    return false;
}

bool TfrmAsk::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must come first, as the cast to QKeyEvent is valid for key events alone.
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return TForm::eventFilter(watched, event);
}

// Handles keys that reach the window itself, on which the constructor installs no filter.
void TfrmAsk::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape never take QDialog's own road (default button, reject).
    if (!FormKeyPress(event->key()))
        TForm::keyPressEvent(event);
}

// The text remains after Cancel as well, so the returned result decides whether it counts.
void TfrmAsk::edtTextChange()
{
    m_resultText = Ui::FromQString(edtText->text());
}

// The owner matters only for a temporary window; the shared one keeps its own. The temporary can
// live on the stack because YesNo returns after the window has closed.
int AskYesNo(QWidget* owner, const std::string& caption, const std::string& question)
{
    if (frmAsk != nullptr)
        return frmAsk->YesNo(caption, question);
    TfrmAsk ask(owner);
    return ask.YesNo(caption, question);
}

int AskShowMessage(QWidget* owner, const std::string& message)
{
    if (frmAsk != nullptr)
        return frmAsk->ShowMessage(message);
    TfrmAsk ask(owner);
    return ask.ShowMessage(message);
}

} // namespace Vaskel::Shell

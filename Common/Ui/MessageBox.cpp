#include "Common/Ui/MessageBox.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/TitleWidth.h"
#include "Common/Ui/WaitWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include <array>
#include <mutex>
#include <utility>
#include <vector>

namespace Vaskel::Ui {
namespace {

std::mutex& AnswerLock()
{
    static std::mutex lock;
    return lock;
}

MessageAnswer& Answer()
{
    static MessageAnswer answer;
    return answer;
}

MessageAnswer CurrentAnswer()
{
    std::lock_guard<std::mutex> guard(AnswerLock());
    return Answer();
}

struct ButtonInfo {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    TModalResult result;
};

// In the VCL's order, which is also the order on the box.
constexpr std::array<ButtonInfo, 10> buttonTable{{
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
}};

std::string TypeCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    case mtCustom: break;
    }
    return FromQString(QApplication::applicationDisplayName());
}

QMessageBox::Icon TypeIcon(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

bool OnMainThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

int Show(const MessageRequest& request)
{
    if (MessageAnswer answer = CurrentAnswer())
        return answer(request);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !VERIFY(OnMainThread())) {
        // No window can open here: the text goes to the error log.
        Vaskel::TraceText((request.text + "\n").c_str());
        return mrCancel;
    }

    // Over the window the user works in; never over a wait window, which
    // steps aside while the box is open.
    QWidget* owner = MessageOwner();
    QMessageBox box(TypeIcon(request.type), ToQString(request.caption), ToQString(request.text),
                    QMessageBox::NoButton, owner);
    // A program in the background (answering another program, as the diary
    // answers the monitor) puts its message in front of the window the
    // user is looking at, not behind it.
    if (owner == nullptr)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Texts may come from outside (a service's error description): never
    // let markup in them change what the user sees.
    box.setTextFormat(Qt::PlainText);
    // mbAll and mbYesToAll would share one standard button; each gets its own.
    std::vector<std::pair<QAbstractButton*, TModalResult>> results;
    for (const ButtonInfo& info : buttonTable) {
        if (!(request.buttons & info.button))
            continue;
        QAbstractButton* button = info.button == mbAll
            ? box.addButton(QStringLiteral("All"), QMessageBox::AcceptRole)
            : box.addButton(info.standard);
        results.emplace_back(button, info.result);
    }
    if (results.empty())
        return mrNone;
    // The box fixes its own size when shown, from its layout: a strut in
    // the layout keeps it as wide as its title bar needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QMargins margins = grid->contentsMargins();
        grid->addItem(new QSpacerItem(TitleBarWidth(box) - margins.left() - margins.right(), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const TMessageInFront inFront(&box);
    TMessageInFront::BringToFront(&box);
    box.exec();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            return result;
    return mrCancel;
}

} // namespace

MessageAnswer SetMessageAnswer(MessageAnswer answer)
{
    std::lock_guard<std::mutex> guard(AnswerLock());
    return std::exchange(Answer(), std::move(answer));
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return Show(MessageRequest{text, TypeCaption(type), type, buttons});
}

int MessageDlg(const std::string& text, const std::string& caption, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return Show(MessageRequest{text, caption, type, buttons});
}

void ShowMessage(const std::string& text)
{
    if (!OnMainThread() && QCoreApplication::instance()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { ShowMessage(text); },
                                  Qt::QueuedConnection);
        return;
    }
    Show(MessageRequest{text, TypeCaption(mtCustom), mtCustom, mbOK});
}

} // namespace Vaskel::Ui

#include "Programs/Trevalo/LogTools/SplitConfirmation.h"

#include "Common/Ui/MessageBox.h"
#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include <QPointer>

namespace Vaskel::Training {

void InstallSplitConfirmation(QWidget* owner)
{
    QPointer<QWidget> guarded(owner);
    LogSplitManager::SetConfirmation([guarded, hasOwner = owner != nullptr] {
        if (hasOwner && !guarded)
            return false;   // the main form is gone: nothing to ask on, the split is undone
        TfrmSplitLog form(guarded.data());
        return form.ShowModal() == Ui::mrOk;
    });
}

} // namespace Vaskel::Training

#pragma once
// The question a confirmed log split asks: the split dialog, owned by the
// main form, shows the part the log details now show and answers whether
// the split stands. Installed once by the main form; main thread.
class QWidget;

namespace Vaskel::Training {

// From now on every confirmed split shows TfrmSplitLog with `owner` as its
// owner (null: no owner); OK keeps the split. Null owner and no main form
// are fine for tests.
void InstallSplitConfirmation(QWidget* owner);

} // namespace Vaskel::Training

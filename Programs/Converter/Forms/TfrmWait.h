#pragma once
// TfrmWait: the small window that stays on top of all others while a run
// converts, naming the record being converted (" - Teams 3/12"). The run
// tells it through IProgressView and it repaints at once, as the run keeps
// the main thread. Owned by the main form; main thread.
#include "Programs/Converter/Model/ProgressText.h"

#include <QDialog>

class QLabel;

namespace Vaskel::Converter {

class TfrmWait : public QDialog, public IProgressView {
    Q_OBJECT

public:
    explicit TfrmWait(QWidget* owner = nullptr);

    void ShowProcess(const std::string& text) override;

    QLabel* lblCaption;
    QLabel* lblProcess;
};

} // namespace Vaskel::Converter

#pragma once
// TfrmChangeLang: the monitor's language window around the language frame
// both programs share. The frame asks on change: choosing another language
// loads it and stores it as the default for the next start; the open
// windows keep their texts, so the frame asks whether the program shall shut
// down now, and Yes closes the main form.
#include "Common/Ui/Form.h"

class QComboBox;
class QLabel;

namespace Vaskel::Ui {
class TfraChangeLang;
}

namespace Vaskel::Monitor {

class TfrmChangeLang : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmChangeLang(QWidget* owner = nullptr);
    ~TfrmChangeLang() override;

    Ui::TfraChangeLang* fraChangeLang1;
    QLabel* lblLangTitle;   // the frame's
    QComboBox* cmbLang;     // the frame's

    void cmbLangChange();
    void FillLangCombo();
};

} // namespace Vaskel::Monitor

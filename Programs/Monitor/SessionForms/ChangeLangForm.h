#pragma once
// TfrmChangeLang: the monitor's language window. Its language box lists the
// languages of the translation run-time, the active one chosen. Choosing
// another loads it and stores it as the default for the next start; the
// open windows keep their texts, so the window asks whether the program
// shall shut down now, and Yes closes the main form.
#include "Common/Ui/Form.h"

class QComboBox;
class QLabel;

namespace Vaskel::Monitor {

class TfrmChangeLang : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmChangeLang(QWidget* owner = nullptr);
    ~TfrmChangeLang() override;

    QWidget* fraChangeLang1;
    QLabel* lblLangTitle;
    QComboBox* cmbLang;

    void cmbLangChange();
    void FillLangCombo();
};

} // namespace Vaskel::Monitor

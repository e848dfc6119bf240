#pragma once
// TfrmMarksEditor: the three lap descriptions, the texts the main form's
// lap buttons give their laps. Save checks all three before it writes any:
// an empty (or blank) one is never stored; the first such edit takes the
// focus and its message is shown. Cancel writes nothing.
#include "Common/SWToolkit/TextModel.h"
#include "Common/Ui/Form.h"

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Vaskel::Monitor {

class TCommittingNameAdapter;

struct MarksEditorModels {
    std::array<ModelToolkit::ITextModel*, 3> Descriptions{};
    static MarksEditorModels Program();
};

class TfrmMarksEditor : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmMarksEditor(QWidget* owner = nullptr, MarksEditorModels models = MarksEditorModels::Program());
    ~TfrmMarksEditor() override;

    QLabel* lblMark1Desc;
    QLabel* lblMark2Desc;
    QLabel* lblMark3Desc;
    QLineEdit* txtMark1;
    QLineEdit* txtMark2;
    QLineEdit* txtMark3;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    void btnSaveClick();
    void btnCancelClick();
    // The edit the last Save stopped at; null when it passed.
    QWidget* RejectedControl() const { return m_rejected; }

private:
    std::array<std::unique_ptr<TCommittingNameAdapter>, 3> m_adapters;
    QWidget* m_rejected = nullptr;
};

} // namespace Vaskel::Monitor

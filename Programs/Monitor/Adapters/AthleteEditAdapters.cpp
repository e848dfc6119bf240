/*
 * Ties the widgets of the athlete editor to their models. In a number edit, typed text passes
 * OnTextChanged into m_buffer and reaches the model only with a commit event of the same group; a
 * model change or a cancelled group comes back through ShowModel. Zone limits are linked through
 * their edits: setting the text of the one above runs that edit's own handler, which carries the
 * push further. The remaining adapters set one property of a widget from a model or from the
 * limits' texts.
 */
#include "Programs/Monitor/Adapters/AthleteEditAdapters.h"

#include "Programs/Monitor/ApplicationManager/StringManager.h"

#include "Common/Ui/QtText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <cctype>
#include <climits>

namespace Vaskel::Monitor {

// "" and "-" pass, so a field can be emptied or a negative number begun; "+5" and "1-" do not.
bool IsNumberText(const std::string& text)
{
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return std::all_of(text.begin() + std::ptrdiff_t(digits), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

int NumberOfText(const std::string& text)
{
    long long value = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-')
            negative = true;
        else if (std::isdigit(static_cast<unsigned char>(c)))
            value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(negative ? -value : value);
}

TNumberEditAdapter::TNumberEditAdapter(QLineEdit* edit, ModelToolkit::IValueModel<int>* model, int group)
    : TModelObserver(model), m_edit(edit), m_group(group)
{
    // Runs before the connection is made, and a call to ModelShown from here reaches the empty
    // base version, since the derived part does not exist yet.
    ShowModel();
    SubscribeModel();
    SubscribeCommitData();
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this] { OnTextChanged(); });
}

// The connection's context is the edit, which may outlive the adapter; left connected, the handler
// would use a destroyed object. The edit must still exist here.
TNumberEditAdapter::~TNumberEditAdapter() { QObject::disconnect(m_edit, &QLineEdit::textChanged, m_edit, nullptr); }

void TNumberEditAdapter::ShowModel()
{
    const std::string text = std::to_string(m_model->GetValue());
    // Set before the edit changes, so that OnTextChanged finds its text equal to the buffer and
    // returns: a value from the model does not count as typed.
    m_buffer = text;
    // Compared as text, so a typed "075" becomes "75" when the model holds 75.
    if (Ui::FromQString(m_edit->text()) != text) {
        m_edit->setText(Ui::ToQString(text));   // runs the change handler, which pushes
        m_edit->setCursorPosition(m_edit->text().size());
        m_buffer = text;
        ModelShown();
        return;
    }
    m_buffer = text;
}

void TNumberEditAdapter::Notify(const ModelToolkit::IValueModel<int>::Event&) { ShowModel(); }

void TNumberEditAdapter::OnTextChanged()
{
    const std::string text = Ui::FromQString(m_edit->text());
    if (text == m_buffer)
        return;
    if (!IsNumberText(text)) {
        // This runs the handler again, which stops at the comparison with the buffer.
        m_edit->setText(Ui::ToQString(m_buffer));
        m_edit->setCursorPosition(m_edit->text().size());
        return;
    }
    // Must come before EditChange, which reads the new number through Value().
    m_buffer = text;
    EditChange();
}

void TNumberEditAdapter::Reject(QWidget** firstRejected)
{
    // Only the first failure of a round is recorded and takes the focus; without a place to record
    // it, nothing happens.
    if (firstRejected == nullptr || *firstRejected != nullptr)
        return;
    *firstRejected = m_edit;
    if (m_edit->isEnabled() && m_edit->focusPolicy() != Qt::NoFocus)
        m_edit->setFocus();
}

bool TNumberEditAdapter::Check(QWidget** firstRejected)
{
    if (!m_edit->isEnabled())
        return true;
    if (m_model->Accepts(Value()))
        return true;
    // A refused value is not kept: the edit shows the value it had again.
    ShowModel();
    Reject(firstRejected);
    return false;
}

void TNumberEditAdapter::Notify(const Ui::TCommitDataObserver<BuilderToolkit::CommitData>::Event& event)
{
    const BuilderToolkit::CommitData& data = event.Value();
    if (data.group != m_group)
        return;
    // A cancelled group restores disabled edits as well, since the test for them comes later.
    if (!data.commit) {
        ShowModel();
        return;
    }
    if (!m_edit->isEnabled())
        return;
    // Copied first, because a notification from SetValue would replace the buffer. Reading the
    // model back then shows whether it took the number.
    const int written = Value();
    m_model->SetValue(written);
    if (m_model->GetValue() != written)
        Reject(data.firstRejected);
}

namespace {

// Holds what the user types to a few characters. Unlike a maximum length it
// leaves texts set by the program whole: a limit pushed up by the one below
// may have a digit more, and must show as it is, to be refused on Save.
class TypedLengthValidator : public QValidator {
public:
    TypedLengthValidator(int length, QObject* parent) : QValidator(parent), m_length(length) {}
    State validate(QString& input, int&) const override { return input.size() <= m_length ? Acceptable : Invalid; }

private:
    int m_length;
};

// A leading "-" counts as one of the three characters.
constexpr int kTypedZoneLength = 3;

} // namespace

TIndividualHrZoneAdapter::TIndividualHrZoneAdapter(QLineEdit* edit, ModelToolkit::IValueModel<int>* model, int group,
                                                   QLineEdit* upper, QLineEdit* lower)
    : TNumberEditAdapter(edit, model, group), m_upper(upper), m_lower(lower)
{
    m_edit->setValidator(new TypedLengthValidator(kTypedZoneLength, m_edit));
}

void TIndividualHrZoneAdapter::EditChange()
{
    if (m_upper != nullptr) {
        const int own = Value();
        const int upper = NumberOfText(Ui::FromQString(m_upper->text()));
        // Limits 120, 130, 140 with 135 typed into the lowest: 130 is not above 135 and becomes
        // 145, whose handler turns 140 into 155. An equal limit is pushed too; a higher one keeps
        // its number, which ends the climb.
        m_upper->setText(QString::number(upper > own ? upper : own + 10));
    }
    // Published after the push, so that listeners find the limits above already raised.
    PublishEvent(UpdateOverData{});
}

void TIndividualHrZoneAdapter::ModelShown()
{
    PublishEvent(UpdateOverData{});
}

bool TIndividualHrZoneAdapter::Check(QWidget** firstRejected)
{
    if (!TNumberEditAdapter::Check(firstRejected))
        return false;
    if (!m_edit->isEnabled() || m_lower == nullptr || m_lower->text().isEmpty())
        return true;
    // The limit must be strictly higher: over a lower limit of 140, 140 is refused and 141 passes.
    // Here the refused number stays in the edit.
    if (NumberOfText(Ui::FromQString(m_lower->text())) < Value())
        return true;
    Reject(firstRejected);
    return false;
}

bool CheckTopDown(const std::array<std::unique_ptr<TIndividualHrZoneAdapter>, 5>& limits, QWidget** firstRejected)
{
    bool valid = true;
    for (auto limit = limits.rbegin(); limit != limits.rend(); ++limit)
        valid = (*limit)->Check(firstRejected) && valid;
    return valid;
}

TAthleteEditEnabledAdapter::TAthleteEditEnabledAdapter(QWidget* edit, ModelToolkit::IValueModel<bool>* model)
    : TModelObserver(model), m_edit(edit)
{
    Notify({model});
    SubscribeModel();
}
void TAthleteEditEnabledAdapter::Notify(const ModelToolkit::IValueModel<bool>::Event&)
{
    // The value is inverted: true disables the edit, and a number adapter on it then passes Check
    // and writes nothing on commit.
    m_edit->setEnabled(!m_model->GetValue());
}

TEditFormCaptionAdapter::TEditFormCaptionAdapter(QWidget* form, ModelToolkit::IValueModel<bool>* model)
    : TModelObserver(model), m_form(form)
{
    Notify({model});
    SubscribeModel();
}
void TEditFormCaptionAdapter::Notify(const ModelToolkit::IValueModel<bool>::Event&)
{
    m_form->setWindowTitle(Ui::ToQString(StringManager::Format(m_model->GetValue() ? 1791 : 6013)));
}

TOverValueAdapter::TOverValueAdapter(QLabel* label, std::array<QLineEdit*, 5> limits) : m_label(label), m_limits(limits)
{
    Update();
}
void TOverValueAdapter::Update()
{
    // Takes the last limit in the array that is above 0, not the largest: 120, 140, 160, 0, 0
    // shows 160, and 120, 150, 140, 0, 0 shows 140. With none above 0 the label is emptied.
    for (auto limit = m_limits.rbegin(); limit != m_limits.rend(); ++limit) {
        if (NumberOfText(Ui::FromQString((*limit)->text())) > 0) {
            m_label->setText(QString::number(NumberOfText(Ui::FromQString((*limit)->text()))));
            return;
        }
    }
    m_label->clear();
}

TSelectionButtonEnabledAdapter::TSelectionButtonEnabledAdapter(QAbstractButton* button,
                                                               ModelToolkit::ISelectionModel* model)
    : TModelObserver(model), m_button(button)
{
    Notify({model, false});
    SubscribeModel();
}
void TSelectionButtonEnabledAdapter::Notify(const ModelToolkit::ISelectionModel::Event&)
{
    // A selection of -1 means that nothing is chosen.
    m_button->setEnabled(m_model->GetSelection() != -1);
}

} // namespace Vaskel::Monitor

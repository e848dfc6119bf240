#pragma once
// What the profile editor and the active-user frame build alike: named
// controls, the heart-rate zone rows, and the settings model's models in the
// one order in which both views bind their controls to them.
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace Vaskel::Ui {
class TRadioGroup;
}

namespace Vaskel::Profile {

// A maximum length of 0: none (a box that only shows its value).
QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength);
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text = "");
QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text);
Ui::TRadioGroup* MakeGroup(QWidget* parent, const char* name, const char* title);
// The widgets side by side, left-aligned.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets);

// Publishes one value event to its process-wide publisher.
template <class Event, class Record>
void PublishEvent(Record record)
{
    Event event(std::move(record));
    Event::Instance();
    Event::Publisher().Notify(event);
}

// The zone rows, the highest zone at the top: "over" and limit 5, then the
// lower bound, a dash and the upper limit's box of zones 5 to 2, then
// "under" and the box of limit 1; each row with its zone's colour panel.
struct ZoneRows {
    std::vector<QLineEdit*> limits;     // txtDrawCustom0 .. 4 (limits 1 to 5), 3 characters each
    std::vector<QLabel*> lowerBounds;   // lblHRZone1 .. lblHRZone4
    QLabel* over = nullptr;             // lblOver
    QLabel* overCaption = nullptr;      // lblHRZoneEnd
    std::vector<QWidget*> colours;      // panColor0 .. 5
};
// Builds the rows in a grid on `page` under the caption "Heart Rate Zones".
ZoneRows BuildZoneRows(QWidget* page);

// The settings model's models (of its one instance).
// Units of distance, temperature, altitude, speed and weight.
std::array<ModelToolkit::ISelectionModel*, 5> UnitModels();
// The personal values as texts: weight in kilograms and in pounds, name,
// height in centimetres, feet and inches, year of birth, resting and
// maximal heart rate, maximal METs, respiration rate, ventilation, vital
// capacity.
std::array<ModelToolkit::ITextModel*, 13> ValueModels();
// Zone limits 1 to 5, EPOC limits 1 to 4, zone colours 1 to 6.
std::array<ModelToolkit::ITextModel*, 5> ZoneLimitModels();
std::array<ModelToolkit::ITextModel*, 4> EpocLevelModels();
std::array<ModelToolkit::IValueModel<int>*, 6> ZoneColourModels();
// Confirm deletions, smoking, log transfer wizard, confirm updates, update
// of the activity class, update of the personal parameters.
std::array<ModelToolkit::IValueModel<bool>*, 6> FlagModels();

} // namespace Vaskel::Profile

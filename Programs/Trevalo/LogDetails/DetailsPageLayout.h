#pragma once
// The layout shared by the pages of summary values that the log details
// frame and the split dialog's frame show: a scrolling grid of caption,
// value and unit columns in blocks side by side, headings, and the notes
// memo below. Main thread; the widgets belong to the page they are put on.
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <iterator>

class QPlainTextEdit;
class QWidget;

namespace Vaskel::Training::DetailsPage {

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

// A page whose grid scrolls when the area is low, so that nothing is cut off.
QGridLayout* PageGrid(QWidget* page);
// A value label whose text can be selected.
QLabel* Value(QWidget* parent, const char* name);

// Caption, value and unit (a fixed text or a unit label) in one row of a block.
struct Block {
    QGridLayout* grid;
    int column;   // 0 or 4: two blocks side by side
    int row = 0;

    QLabel* Add(const char* caption, const char* name, const char* unit = nullptr, QLabel** unitLabel = nullptr,
                const char* unitName = nullptr);
    void Heading(const char* text);
};

// One row of the heart-rate zone table: its bounds (none below the first
// zone and above the last), its time and, where shown, its share. Each
// label is made and stored through its pointer.
struct ZoneRow {
    QLabel** lower;
    const char* lowerName;
    QLabel** upper;
    const char* upperName;
    QLabel** time;
    const char* timeName;
    QLabel** share;   // null: no share column
    const char* shareName;
};
// The six rows (under limit 1, limit 1 to 2 ... limit 4 to 5, over limit 5)
// in the block's columns, from its current row on.
void AddZoneRows(Block& block, const ZoneRow (&rows)[6]);

// "Notes" and a disabled memo across the grid's width at `row`.
QPlainTextEdit* Notes(QGridLayout* grid, int row, const char* name);

// Groups of rows that the log details frame and the split dialog's frame
// both show; Frame has the label members of the names given.
template <class Frame>
void AddGeneralRows(Block& block, Frame& f)
{
    block.Heading("General information");
    f.dataLogName = block.Add("Name", "dataLogName");
    f.dataActivity = block.Add("Activity", "dataActivity");
    f.dataLogDate = block.Add("Date", "dataLogDate");
    f.dataTotalDuration = block.Add("Duration", "dataTotalDuration");
}

template <class Frame>
void AddHeartRateRows(Block& block, Frame& f)
{
    block.Heading("Heart rate");
    f.dataMaxHr = block.Add("Max", "dataMaxHr", "bpm");
    f.dataAvgHr = block.Add("Avg", "dataAvgHr", "bpm");
    f.dataMinHr = block.Add("Min", "dataMinHr", "bpm");
    f.dataHRHighLim = block.Add("Upper limit", "dataHRHighLim", "bpm");
    f.dataHRLowLim = block.Add("Lower limit", "dataHRLowLim", "bpm");
    f.dataHeartRateAboveTime = block.Add("Above", "dataHeartRateAboveTime");
    f.dataHeartRateInTime = block.Add("Inside", "dataHeartRateInTime");
    f.dataHeartRateBelowTime = block.Add("Below", "dataHeartRateBelowTime");
}

// With Shares, each zone's share of the log follows its time.
template <bool Shares, class Frame>
void AddZoneTable(Block& block, Frame& f)
{
    block.Heading("Heart rate zones");
    QLabel** shares[6] = {};
    if constexpr (Shares) {
        QLabel** frameShares[6] = {&f.hrZone1Percent, &f.hrZone2Percent, &f.hrZone3Percent,
                                   &f.hrZone4Percent, &f.hrZone5Percent, &f.hrZone6Percent};
        std::copy(std::begin(frameShares), std::end(frameShares), shares);
    }
    const ZoneRow zones[] = {
        {nullptr, nullptr, &f.txtDrawCustom0, "txtDrawCustom0", &f.hrZone1Time, "hrZone1Time", shares[0], "hrZone1Percent"},
        {&f.txtDrawCustom1, "txtDrawCustom1", &f.lblHRZone1, "lblHRZone1", &f.hrZone2Time, "hrZone2Time", shares[1], "hrZone2Percent"},
        {&f.txtDrawCustom2, "txtDrawCustom2", &f.lblHRZone2, "lblHRZone2", &f.hrZone3Time, "hrZone3Time", shares[2], "hrZone3Percent"},
        {&f.txtDrawCustom3, "txtDrawCustom3", &f.lblHRZone3, "lblHRZone3", &f.hrZone4Time, "hrZone4Time", shares[3], "hrZone4Percent"},
        {&f.txtDrawCustom4, "txtDrawCustom4", &f.lblHRZone4, "lblHRZone4", &f.hrZone5Time, "hrZone5Time", shares[4], "hrZone5Percent"},
        {&f.lblOver, "lblOver", nullptr, nullptr, &f.hrZone6Time, "hrZone6Time", shares[5], "hrZone6Percent"},
    };
    AddZoneRows(block, zones);
}

template <class Frame>
void AddBodyRows(Block& block, Frame& f)
{
    f.dataMaxVentilation = block.Add("Max ventilation", "dataMaxVentilation", "l/min");
    f.dataMaxOxygenConsumption = block.Add("Max oxygen consumption", "dataMaxOxygenConsumption", "ml/kg/min");
    f.dataBreathingFrequency = block.Add("Max respiration rate", "dataBreathingFrequency", "bpm");
    f.dataEnergyConsumption = block.Add("Energy", "dataEnergyConsumption", "kcal");
}

template <class Frame>
void AddSpeedRows(Block& block, Frame& f)
{
    block.Heading("Speed and distance");
    f.dataDistance = block.Add("Distance", "dataDistance", nullptr, &f.lblDistanceUnit, "lblDistanceUnit");
    f.dataMaxSpeed = block.Add("Max speed", "dataMaxSpeed", nullptr, &f.lblMaxSpeedUnit, "lblMaxSpeedUnit");
    f.dataAverageSpeed = block.Add("Avg speed", "dataAverageSpeed", nullptr, &f.lblAvgSpeedUnit, "lblAvgSpeedUnit");
    f.dataCadence = block.Add("Avg cadence", "dataCadence", "rpm");
}

template <class Frame>
void AddAltitudeRows(Block& block, Frame& f)
{
    block.Heading("Altitude");
    f.dataMaxAltitudeVal = block.Add("High", "dataMaxAltitudeVal", nullptr, &f.lblAltitudeHighUnit, "lblAltitudeHighUnit");
    f.dataMinAltitudeVal = block.Add("Low", "dataMinAltitudeVal", nullptr, &f.lblAltitudeLowUnit, "lblAltitudeLowUnit");
    f.dataTotAsc = block.Add("Ascent", "dataTotAsc", nullptr, &f.lblAscentUnit, "lblAscentUnit");
    f.dataTotDsc = block.Add("Descent", "dataTotDsc", nullptr, &f.lblDescentUnit, "lblDescentUnit");
    f.dataAscTime = block.Add("Ascending time", "dataAscTime");
    f.dataDscTime = block.Add("Descending time", "dataDscTime");
    f.dataFlatTime = block.Add("Flat time", "dataFlatTime");
}

template <class Frame>
void AddPersonalRows(Block& block, Frame& f)
{
    block.Heading("Personal values");
    f.dataRestingHR = block.Add("Resting heart rate", "dataRestingHR", "bpm");
    f.dataLogWeight = block.Add("Weight", "dataLogWeight", nullptr, &f.lblWeightUnit, "lblWeightUnit");
    f.dataFeeling = block.Add("Feeling", "dataFeeling");
}

// The notes memo below both blocks, and the rest of the page empty.
QPlainTextEdit* FinishPage(QGridLayout* grid, const Block& left, const Block& right, const char* notesName);

} // namespace Vaskel::Training::DetailsPage

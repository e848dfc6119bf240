#pragma once
// The adapters only the monitor's main form builds. Each keeps its control
// and its model (neither owned; both outlive it), shows the model's value
// at once unless said otherwise, rewrites the control on every
// notification and unsubscribes when it dies. Menu items are QActions,
// speed buttons checkable QAbstractButtons, a control's Tag its "tag"
// property. User-interface thread only.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ModelObserver.h"

#include <QPixmap>

#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QObject;
class QWidget;

namespace Vaskel::Monitor {

template <class T>
using ValueModel = ModelToolkit::IValueModel<T>;

// The control's Tag.
int TagOf(const QObject* control);
void SetTag(QObject* control, int tag);

// The item's check follows the model.
class TMenuItemCheckedAdapter final : public Ui::TModelObserver<ValueModel<bool>> {
public:
    TMenuItemCheckedAdapter(QAction* item, ValueModel<bool>* model);
    void Notify(const ValueModel<bool>::Event&) override;

private:
    QAction* m_item;
};

// The item is enabled while the model is true.
class TMenuItemEnabledAdapter final : public Ui::TModelObserver<ValueModel<bool>> {
public:
    TMenuItemEnabledAdapter(QAction* item, ValueModel<bool>* model);
    void Notify(const ValueModel<bool>::Event&) override;

private:
    QAction* m_item;
};

// A checkable button is down while the model is true.
class TControlDownAdapter final : public Ui::TModelObserver<ValueModel<bool>> {
public:
    TControlDownAdapter(QAbstractButton* button, ValueModel<bool>* model);
    void Notify(const ValueModel<bool>::Event&) override;

private:
    QAbstractButton* m_button;
};

// True: the general zones item is checked, else the individual one.
class THrZonesSelectionAdapter final : public Ui::TModelObserver<ValueModel<bool>> {
public:
    THrZonesSelectionAdapter(QAction* general, QAction* individual, ValueModel<bool>* model);
    void Notify(const ValueModel<bool>::Event&) override;

private:
    QAction* m_general;
    QAction* m_individual;
};

// Seconds as "hh:mm:ss,t"; the designed caption stays until the first change.
class TMonitorTimeAdapter final : public Ui::TModelObserver<ValueModel<int>> {
public:
    TMonitorTimeAdapter(QLabel* label, ValueModel<int>* model);
    void Notify(const ValueModel<int>::Event&) override;

private:
    QLabel* m_label;
};

// "Orb connected" for state 1, else "Orb not connected".
class TOrbStateTextAdapter final : public Ui::TModelObserver<ValueModel<int>> {
public:
    TOrbStateTextAdapter(QLabel* label, ValueModel<int>* model);
    void Notify(const ValueModel<int>::Event&) override;

private:
    QLabel* m_label;
};

// Image 1 of the list for state 1, else image 0.
class TOrbStateImgAdapter final : public Ui::TModelObserver<ValueModel<int>> {
public:
    TOrbStateImgAdapter(QLabel* image, std::array<QPixmap, 2> images, ValueModel<int>* model);
    void Notify(const ValueModel<int>::Event&) override;
    int Shown() const { return m_shown; }

private:
    QLabel* m_image;
    std::array<QPixmap, 2> m_images;
    int m_shown = -1;
};

// The hint as the status bar shows it: without a comma (and the spaces
// after it) left at its end.
QString WithoutTrailingComma(QString hint);

// The lap button's hint: "Set Lap, " and the description (cut at 1023);
// its status tip the same without a comma left at the end.
class TControlHintAdapter final : public Ui::TModelObserver<ModelToolkit::ITextModel> {
public:
    TControlHintAdapter(QAbstractButton* button, ModelToolkit::ITextModel* model);
    void Notify(const ModelToolkit::ITextModel::Event&) override;

private:
    QAbstractButton* m_button;
};

// Applies the stored bounds (or the maximized state) to the form, kept
// inside the visible screen; the form stores them itself when it closes.
class TFormSizeAdapter final : public Ui::TModelObserver<ValueModel<MainFormSizeData>> {
public:
    TFormSizeAdapter(QWidget* form, ValueModel<MainFormSizeData>* model);
    void Notify(const ValueModel<MainFormSizeData>::Event&) override;
    // The record with the form's present bounds and state (other bytes kept).
    static MainFormSizeData Current(const QWidget* form, MainFormSizeData record);

private:
    QWidget* m_form;
};

// One grid-size item: checked while the grid has its cell count; choosing
// it writes its (count, rows, columns).
class TGridSizeMenuAdapter final : public Ui::TModelObserver<ValueModel<GridSizeData>> {
public:
    TGridSizeMenuAdapter(QAction* item, ValueModel<GridSizeData>* model, int cellCount, int rows, int columns);
    void Notify(const ValueModel<GridSizeData>::Event&) override;
    void ItemClick();

private:
    QAction* m_item;
    GridSizeData m_size;
};

// Items i of the vector show selection i (one checked); a click selects its Tag.
class TMenuSelectionAdapter final : public Ui::TModelObserver<ModelToolkit::ISelectionModel> {
public:
    TMenuSelectionAdapter(const std::vector<QAction*>* items, ModelToolkit::ISelectionModel* model);
    void Notify(const ModelToolkit::ISelectionModel::Event& event) override;
    void UpdateControls();
    void ItemClick(QAction* sender);

private:
    const std::vector<QAction*>* m_items;
    int m_index = -1;
};

// Buttons i of the vector show selection i (one down); a click selects its
// Tag. With the resume rule (the session buttons) pressing 1 while 1 is
// selected selects 0: Pause pressed again resumes recording.
class TControlSelectionAdapter final : public Ui::TModelObserver<ModelToolkit::ISelectionModel> {
public:
    TControlSelectionAdapter(const std::vector<QAbstractButton*>* buttons, ModelToolkit::ISelectionModel* model,
                             bool resumeRule);
    void Notify(const ModelToolkit::ISelectionModel::Event& event) override;
    void UpdateControls();
    void ButtonClick(QAbstractButton* sender);

private:
    const std::vector<QAbstractButton*>* m_buttons;
    bool m_resumeRule;
    int m_index = -1;
};

} // namespace Vaskel::Monitor

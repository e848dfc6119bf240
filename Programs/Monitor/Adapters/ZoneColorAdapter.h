#pragma once
// THrZoneColorAdapter: a colour swatch over a colour model (a VCL colour
// value). With commit group 0 it only shows the colour. With a group, a
// click opens the colour dialog (with the program's custom colours); the
// chosen colour shows at once and reaches the model on a commit of the
// group; Cancel shows the model again. User-interface thread only.
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/CommitData.h"
#include "Common/Ui/ModelObserver.h"

#include <QObject>

#include <functional>
#include <optional>

class QColor;
class QWidget;

namespace Vaskel::Monitor {

class THrZoneColorAdapter : public QObject,
                            public Ui::TModelObserver<ModelToolkit::IValueModel<int>>,
                            public Ui::TCommitDataObserver<BuilderToolkit::CommitData> {
public:
    // Picks a colour starting from the given one; nothing when cancelled.
    using Picker = std::function<std::optional<int>(int current, QWidget* parent)>;

    THrZoneColorAdapter(QWidget* panel, ModelToolkit::IValueModel<int>* model, int group, Picker picker = {});

    void Notify(const ModelToolkit::IValueModel<int>::Event&) override;
    void Notify(const Ui::TCommitDataObserver<BuilderToolkit::CommitData>::Event& event) override;
    void Click();
    int Shown() const { return m_color; }

    // The colour dialog, with the custom colours kept for the program's run.
    static std::optional<int> PickColor(int current, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(int color);

    QWidget* m_panel;
    int m_group;
    Picker m_picker;
    int m_color = 0;
};

} // namespace Vaskel::Monitor

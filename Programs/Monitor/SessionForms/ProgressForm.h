#pragma once
// TfrmProgress: the borderless window shown while the program connects to
// the receiver: a caption over a progress bar, both bound to the
// presentation manager's progress models. It is always 490 x 60 pixels. A
// wait window: a message opened while it is shown is in front of it, and it
// steps aside until the message has closed.
//
// TProgressBarAdapter: the bar's maximum and position follow two int
// models; after each change the pending events are run (user input held
// back), so the bar is repainted while the connection keeps the
// user-interface thread busy; an event among them may free the adapter,
// which then touches nothing more. User-interface thread only.
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ViewAdapters.h"
#include "Common/Ui/WaitWindow.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;

namespace Vaskel::Monitor {

class TProgressBarAdapter {
public:
    using IntModel = ModelToolkit::IValueModel<int>;

    TProgressBarAdapter(QProgressBar* bar, IntModel* position, IntModel* maximum);
    ~TProgressBarAdapter();
    TProgressBarAdapter(const TProgressBarAdapter&) = delete;
    TProgressBarAdapter& operator=(const TProgressBarAdapter&) = delete;

    void Update();

private:
    struct Link : IntModel::Observer {
        explicit Link(TProgressBarAdapter& owner) : m_owner(owner) {}
        void Notify(const IntModel::Event&) override { m_owner.Update(); }
        TProgressBarAdapter& m_owner;
    };

    QProgressBar* m_bar;
    IntModel* m_position;
    IntModel* m_maximum;
    Link m_positionLink{*this};
    Link m_maximumLink{*this};
    // Expires with the adapter: an update sees it freed by the events it ran.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

struct ProgressModels {
    ModelToolkit::IValueModel<int>* Position = nullptr;
    ModelToolkit::IValueModel<int>* Maximum = nullptr;
    ModelToolkit::ITextModel* Caption = nullptr;
    static ProgressModels Program();
};

class TfrmProgress : public Ui::TWaitWindow<QWidget> {
    Q_OBJECT

public:
    static constexpr int Width = 490;
    static constexpr int Height = 60;

    explicit TfrmProgress(QWidget* owner = nullptr, ProgressModels models = ProgressModels::Program());
    ~TfrmProgress() override;

    QWidget* pnlBack;
    QProgressBar* ProgressBar;
    QLabel* Caption;

private:
    std::unique_ptr<TProgressBarAdapter> m_barAdapter;
    std::unique_ptr<BuilderToolkit::TTextAdapter<QLabel>> m_textAdapter;
};

} // namespace Vaskel::Monitor

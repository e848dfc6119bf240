#pragma once
// FrmReanalyzeEditAdapter: binds TfrmReanalyze to the personal-value models
// of the details facade and to the re-analyser's two commands. Made by the
// dialog over itself; lives as long as the dialog. Main thread only.
#include "Common/SWToolkit/Functor.h"
#include "Common/Ui/CommittingAdapters.h"
#include "Common/Ui/ViewAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <utility>
#include <vector>

class QPushButton;

namespace Vaskel::Training {

class IReanalyzeFacade;
class TfrmReanalyze;

class FrmReanalyzeEditAdapter {
public:
    explicit FrmReanalyzeEditAdapter(TfrmReanalyze* form);
    ~FrmReanalyzeEditAdapter();
    FrmReanalyzeEditAdapter(const FrmReanalyzeEditAdapter&) = delete;
    FrmReanalyzeEditAdapter& operator=(const FrmReanalyzeEditAdapter&) = delete;

    // The box's state into the smoker model.
    void CommitSmoker() { m_smoker->Commit(); }
    IReanalyzeFacade& Reanalyzer() const { return *m_reanalyzer; }

    std::pair<QPushButton*, SwToolkit::FunctorAbs*> CalculateCommand;
    std::pair<QPushButton*, SwToolkit::FunctorAbs*> ReanalyzeCommand;

private:
    using Edit = BuilderToolkit::TCommittingEditAdapter<QLineEdit>;
    std::vector<std::unique_ptr<Edit>> m_basic;        // group 1
    std::unique_ptr<BuilderToolkit::TBooleanAdapter<QCheckBox>> m_smoker;
    std::unique_ptr<BuilderToolkit::TSelectionAdapter<QComboBox>> m_gender;
    std::unique_ptr<BuilderToolkit::TSelectionAdapter<QComboBox>> m_activityClass;
    std::vector<std::unique_ptr<Edit>> m_additional;   // group 2
    IReanalyzeFacade* m_reanalyzer;                    // the root's
};

} // namespace Vaskel::Training

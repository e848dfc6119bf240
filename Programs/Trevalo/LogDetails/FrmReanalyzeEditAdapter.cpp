/*
 * Ties the controls of a TfrmReanalyze to the models of the details facade. The constructor makes
 * one adapter per edit, list and check box, and pairs two buttons with the re-analyser's commands
 * without running them. A choice in a list is written to its model at once, while the check box
 * waits for CommitSmoker. The destructor takes the adapters down in the reverse order of their
 * making.
 */
#include "Programs/Trevalo/LogDetails/FrmReanalyzeEditAdapter.h"

#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/ReanalyzeForm.h"

namespace Vaskel::Training {

FrmReanalyzeEditAdapter::FrmReanalyzeEditAdapter(TfrmReanalyze* form)
{
    ApplicationLogic& root = ApplicationLogic::Instance();
    LogDetailsFacade& facade = root.GetLogDetailsFacade();
    m_basic.push_back(std::make_unique<Edit>(form->txtAge, &facade.m_ageText, 1, true));
    m_basic.push_back(std::make_unique<Edit>(form->txtWeight, &facade.m_personalWeightText, 1, true));
    m_basic.push_back(std::make_unique<Edit>(form->txtHeight, &facade.m_heightText, 1, true));
    m_smoker = std::make_unique<BuilderToolkit::TBooleanAdapter<QCheckBox>>(form->cbxSmoker, &facade.m_smokerValue);
    m_gender = std::make_unique<BuilderToolkit::TSelectionAdapter<QComboBox>>(form->comboGender, &facade.m_genderSelection);
    m_activityClass = std::make_unique<BuilderToolkit::TSelectionAdapter<QComboBox>>(form->dbLevelOfActivity,
                                                                                   &facade.m_activityClassSelection);
    m_additional.push_back(std::make_unique<Edit>(form->txtMaxHR, &facade.m_personalMaxHrText, 2, true));
    m_additional.push_back(std::make_unique<Edit>(form->txtLungVolume, &facade.m_lungVolumeText, 2, true));
    m_additional.push_back(std::make_unique<Edit>(form->txtMaxMET, &facade.m_maxMetText, 2, true));
    // Has to be set before the two pairs below, which fetch their commands through it.
    m_reanalyzer = root.GetReanalyzer();
    CalculateCommand = {form->btnCalculate, m_reanalyzer->GetCalculateCommand()};
    ReanalyzeCommand = {form->btnReanalyze, m_reanalyzer->GetReanalyzeCommand()};
    // A choice in a list goes into its model at once.
    QObject::connect(form->comboGender, qOverload<int>(&QComboBox::activated), form,
                     [&facade](int index) { facade.m_genderSelection.SetSelection(index); });
    // The activated signal comes from the user's choice, not from setCurrentIndex, so an index set
    // by code is not written back. With the form as context the connection ends when the form
    // does; the facade is held by reference and must live at least that long.
    QObject::connect(form->dbLevelOfActivity, qOverload<int>(&QComboBox::activated), form,
                     [&facade](int index) { facade.m_activityClassSelection.SetSelection(index); });
}

FrmReanalyzeEditAdapter::~FrmReanalyzeEditAdapter()
{
    // The language does not fix the order in which a vector destroys its elements, so popping from
    // the back makes it certain: txtMaxMET, txtLungVolume, then txtMaxHR.
    while (!m_additional.empty())
        m_additional.pop_back();
    m_activityClass.reset();
    m_gender.reset();
    m_smoker.reset();
    while (!m_basic.empty())
        m_basic.pop_back();
}

} // namespace Vaskel::Training

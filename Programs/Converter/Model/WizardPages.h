#pragma once
// The pages of the conversion wizard and how Next and Previous move between
// them. A page may step over itself (nothing to show on it); the step then
// goes on in the same direction, so Previous never lands on a page that
// would move forward again at once.
#include <functional>

namespace Vaskel::Converter {

enum class TPage { tProgram, tDB, tDBFields, tUsers, tMergeUser, tProfSum, tAth, tTeam, tAct, tFolders, tDub, tGo };

class TWizardPages {
public:
    // True when the page steps over itself as things stand.
    using SkipRule = std::function<bool(TPage)>;

    TPage Current() const { return m_current; }
    void SetCurrent(TPage page) { m_current = page; }

    // The page one step forward or back. Going back from a page after the
    // users page leads to the users page unless profiles are merged and the
    // advanced wizard was chosen.
    TPage ChangePage(bool forward, bool profilePairsEmpty, bool advanced, const SkipRule& skips);

    // The page beside `page` in the fixed order of the wizard.
    static TPage Step(TPage page, bool forward);

private:
    TPage m_current = TPage::tProgram;
};

} // namespace Vaskel::Converter

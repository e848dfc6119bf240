/*
 * Moves the wizard's current page along a fixed table of neighbours: ChangePage takes one step,
 * goes on while the caller's rule skips the page reached, and stores where it stops.
 */
#include "Programs/Converter/Model/WizardPages.h"

namespace Vaskel::Converter {

TPage TWizardPages::Step(TPage page, bool forward)
{
    // Back is not the mirror of forward: tUsers returns to tDB, past tDBFields, and tAct to tAth,
    // past tTeam.
    switch (page) {
    case TPage::tProgram: return forward ? TPage::tDB : TPage::tProgram;
    case TPage::tDB: return forward ? TPage::tDBFields : TPage::tProgram;
    case TPage::tDBFields: return forward ? TPage::tUsers : TPage::tDB;
    case TPage::tUsers: return forward ? TPage::tMergeUser : TPage::tDB;
    case TPage::tMergeUser: return forward ? TPage::tProfSum : TPage::tUsers;
    case TPage::tProfSum: return forward ? TPage::tAth : TPage::tMergeUser;
    case TPage::tAth: return forward ? TPage::tTeam : TPage::tProfSum;
    case TPage::tTeam: return forward ? TPage::tAct : TPage::tAth;
    case TPage::tAct: return forward ? TPage::tFolders : TPage::tAth;
    case TPage::tFolders: return forward ? TPage::tDub : TPage::tAct;
    case TPage::tDub: return forward ? TPage::tGo : TPage::tFolders;
    case TPage::tGo: return forward ? TPage::tGo : TPage::tDub;
    }
    return page;
}

TPage TWizardPages::ChangePage(bool forward, bool profilePairsEmpty, bool advanced, const SkipRule& skips)
{
    // Relies on TPage being declared in wizard order.
    const bool pastUsers = m_current > TPage::tUsers;
    // This jump does not ask the skip rule about tUsers.
    if (!forward && pastUsers && (profilePairsEmpty || !advanced)) {
        m_current = TPage::tUsers;
        return m_current;
    }
    TPage page = Step(m_current, forward);
    // Pages that step over themselves are passed in the direction of travel.
    while (skips && skips(page)) {
        const TPage next = Step(page, forward);
        // tProgram going back and tGo going forward return themselves; without this exit, skipping
        // one there would loop forever.
        if (next == page)
            break;
        page = next;
    }
    m_current = page;
    return m_current;
}

} // namespace Vaskel::Converter

/*
 * Admit decides on a log before it is stored, and Stored is then called for an admitted one with
 * the outcome. Both feed the counts that Summary turns into one sentence. An answer for the rest
 * stays in m_rest, so later duplicates are settled without a box.
 */
#include "Programs/Trevalo/Navigator/DuplicateLogGuard.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"
#include "Data/LogLookup.h"

namespace Vaskel::Navigator {

TDuplicateLogGuard::TDuplicateLogGuard(Db::TADOConnection& connection, int athleteId, bool several)
    : m_connection(connection), m_athleteId(athleteId), m_several(several)
{
}

bool TDuplicateLogGuard::Admit(SwToolkit::TDateTime start)
{
    // A start of 0 is admitted with no lookup. Other starts are looked up even after an answer for
    // the rest, as that answer covers duplicates only.
    if (start == 0 || !HasLogStartingAt(m_connection, start, m_athleteId))
        return true;
    bool add = m_rest == Rest::AddAll;
    if (m_rest == Rest::Ask) {
        const std::string text = "A log starting " + Ui::FromQString(Ui::WallClockDateTimeText(start)) +
                                 " is already in this athlete's diary.\n\nAdd a copy of it? (No skips it.)";
        const Ui::TMsgDlgButtons buttons = m_several ? Ui::mbYes | Ui::mbNo | Ui::mbYesToAll | Ui::mbNoToAll
                                                     : Ui::mbYesNo;
        // A box closed without an answer adds nothing.
        const int answer = Ui::MessageDlg(text, "Log already in the diary", Ui::mtConfirmation, buttons);
        add = answer == Ui::mrYes || answer == Ui::mrYesToAll;
        // A plain Yes or No leaves m_rest at Ask, so the next duplicate asks again.
        if (answer == Ui::mrYesToAll)
            m_rest = Rest::AddAll;
        else if (answer == Ui::mrNoToAll)
            m_rest = Rest::SkipAll;
    }
    if (!add)
        ++m_skipped;
    return add;
}

void TDuplicateLogGuard::Stored(bool stored)
{
    ++(stored ? m_added : m_failed);
}

std::string TDuplicateLogGuard::Summary() const
{
    // Zero counts of skipped and failed are left out: 2 added, 0 skipped, 1 failed gives "Import
    // finished: 2 added, 1 could not be read."
    std::string text = "Import finished: " + std::to_string(m_added) + " added";
    if (m_skipped > 0)
        text += ", " + std::to_string(m_skipped) + " skipped as already in the diary";
    if (m_failed > 0)
        text += ", " + std::to_string(m_failed) + " could not be read";
    return text + ".";
}

} // namespace Vaskel::Navigator

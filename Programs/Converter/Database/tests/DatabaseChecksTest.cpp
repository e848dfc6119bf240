// The old database's tables held against what an old diary's tables hold:
// every column the passes read is there and keeps its kind of value, or
// the database is refused as damaged in one sentence naming table and
// column. The custom columns a run adds may be missing; a column of ITEMS
// named as the old program names none is refused the same way.
#include "Programs/Converter/Database/DatabaseChecks.h"
#include "Programs/Converter/Database/TADOData.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"

#include "Common/Db/ADOConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace Vaskel::Converter {
namespace {

using TestKit::TempFolder;

// TRACKPOINTS again, as the old program made it but for one column.
std::string TrackPointsWith(const std::string& logId)
{
    // The text goes in as it stands between two columns, so a caller's column must bring its own
    // trailing comma, as in "LOGID FLOAT,". An empty text makes the table without LOGID.
    return "CREATE TABLE TRACKPOINTS (ID INTEGER PRIMARY KEY, " + logId +
           " TYPE INTEGER, SAMPLETIME FLOAT, FOM FLOAT, ALTITUDE FLOAT, LATITUDE FLOAT, LONGITUDE FLOAT,"
           " INCLINATION FLOAT, D_CUSTOM1 FLOAT, D_CUSTOM2 FLOAT, D_CUSTOM3 FLOAT, I_CUSTOM1 INTEGER)";
}

// Each case builds a fresh old database, alters it with plain SQL, opens it through the wrapper
// and compares the whole sentence that OldDatabaseProblem returns. An empty sentence means the
// database is accepted, so the same loop checks both that damage is named and that harmless
// differences are let through.
TEST(OldDatabaseColumns, AColumnThePassesReadMissingOrOfAnotherKindIsDamageNamedByTableAndColumn)
{
    const std::string damaged = " is damaged: ";
    const std::string choose = ". Choose another copy of the old program's database, such as a backup.";
    struct Case {
        const char* what;
        // Columns the fixture leaves out of ITEMS. To change a column's kind or name, a case omits
        // it here and adds the altered one in its statements; adding DISTANCE while the table
        // still had it would fail as a duplicate.
        std::set<std::string> omitted;
        // Run in this order once the fixture stands: TRACKPOINTS has to be dropped before it can
        // be created again with another LOGID.
        std::vector<std::string> statements;
        // Carries no full stop, because the closing advice begins with one. Left empty, it stands
        // for no problem at all, and neither the opening words nor the advice is added.
        std::string expected;   // the sentence after "The old database <file> is damaged: "
    };
    // Some cases sit close together on purpose. D_CUSTOM25 may be missing, but if present it must
    // hold real numbers; I_CUSTOM7 may not be missing at all. Letter case is ignored, so
    // "distance" serves as DISTANCE, yet D_CUSTOM07 does not pass for a column numbered 7. U+0149
    // has the low byte 0x49, the letter "I", so a check that cut characters down to one byte would
    // take that damaged name for I_CUSTOM21. An unknown name is refused in ITEMS, while
    // TRACKPOINTS may have a REMARK column.
    const std::vector<Case> cases = {
        {"as the old program made it", {}, {}, ""},
        {"custom columns a run adds are missing", {"D_CUSTOM25", "I_CUSTOM38", "B_CUSTOM1", "T_CUSTOM13"}, {}, ""},
        {"a name in other letters", {"DISTANCE"}, {"ALTER TABLE ITEMS ADD COLUMN distance FLOAT"}, ""},
        {"an added custom column as the run adds it", {"B_CUSTOM2"}, {"ALTER TABLE ITEMS ADD COLUMN B_CUSTOM2 YESNO"}, ""},
        {"NAME missing", {"NAME"}, {},
         "its table ITEMS lacks the column NAME, which every database of the previous version has"},
        {"a custom column no run adds missing", {"I_CUSTOM7"}, {},
         "its table ITEMS lacks the column I_CUSTOM7, which every database of the previous version has"},
        {"STARTTIME holding numbers", {"STARTTIME"}, {"ALTER TABLE ITEMS ADD COLUMN STARTTIME FLOAT"},
         "the column STARTTIME of its table ITEMS holds real numbers where every database of the previous "
         "version holds dates"},
        {"DISTANCE holding whole numbers", {"DISTANCE"}, {"ALTER TABLE ITEMS ADD COLUMN DISTANCE INTEGER"},
         "the column DISTANCE of its table ITEMS holds whole numbers where every database of the previous "
         "version holds real numbers"},
        {"a custom column a run adds, present as text", {"D_CUSTOM25"},
         {"ALTER TABLE ITEMS ADD COLUMN D_CUSTOM25 VARCHAR(25)"},
         "the column D_CUSTOM25 of its table ITEMS holds texts where every database of the previous version "
         "holds real numbers"},
        {"LOGID holding real numbers", {}, {"DROP TABLE TRACKPOINTS", TrackPointsWith("LOGID FLOAT,")},
         "the column LOGID of its table TRACKPOINTS holds real numbers where every database of the previous "
         "version holds whole numbers"},
        {"LOGID missing", {}, {"DROP TABLE TRACKPOINTS", TrackPointsWith("")},
         "its table TRACKPOINTS lacks the column LOGID, which every database of the previous version has"},
        {"LOGID holding objects", {}, {"DROP TABLE TRACKPOINTS", TrackPointsWith("LOGID BLOB,")},
         "the column LOGID of its table TRACKPOINTS holds values of no kind it reads where every database of "
         "the previous version holds whole numbers"},
        // A custom column's name damaged: the column it was meant for would
        // be added empty, its values lost.
        {"I_CUSTOM21 named J_CUSTOM21", {"I_CUSTOM21"}, {"ALTER TABLE ITEMS ADD COLUMN J_CUSTOM21 INTEGER"},
         "its table ITEMS holds the column J_CUSTOM21, a name no database of the previous version gives a column"},
        {"I_CUSTOM21's first letter with a high byte (U+0149)", {"I_CUSTOM21"},
         {"ALTER TABLE ITEMS ADD COLUMN \"\xC5\x89_CUSTOM21\" INTEGER"},
         "its table ITEMS holds the column \xC5\x89_CUSTOM21, a name no database of the previous version gives a "
         "column"},
        {"I_CUSTOM23 named I_CUSTOMZ3", {"I_CUSTOM23"}, {"ALTER TABLE ITEMS ADD COLUMN I_CUSTOMZ3 INTEGER"},
         "its table ITEMS holds the column I_CUSTOMZ3, a name no database of the previous version gives a column"},
        {"D_CUSTOM17 named D_CUSTOM07", {"D_CUSTOM17"}, {"ALTER TABLE ITEMS ADD COLUMN D_CUSTOM07 FLOAT"},
         "its table ITEMS holds the column D_CUSTOM07, a name no database of the previous version gives a column"},
        {"a custom column without its number", {}, {"ALTER TABLE ITEMS ADD COLUMN T_CUSTOM TEXT"},
         "its table ITEMS holds the column T_CUSTOM, a name no database of the previous version gives a column"},
        {"a named column no database of the previous version has", {}, {"ALTER TABLE ITEMS ADD COLUMN REMARK TEXT"},
         "its table ITEMS holds the column REMARK, a name no database of the previous version gives a column"},
        {"custom columns past those the passes read, in other letters", {},
         {"ALTER TABLE ITEMS ADD COLUMN d_custom40 FLOAT", "ALTER TABLE ITEMS ADD COLUMN T_Custom16 TEXT"}, ""},
        {"TRACKPOINTS keeps names of its own", {}, {"ALTER TABLE TRACKPOINTS ADD COLUMN REMARK TEXT"}, ""},
    };
    // The folder and database are made anew for each case, so no alteration carries over into the
    // next one.
    for (const Case& c : cases) {
        TempFolder folder;
        TestKit::OldDatabaseFixture old(folder / "k7.vdb", c.omitted);
        {
            // The inner block ends this connection's life before the wrapper opens the same file,
            // so the alterations are finished by then.
            Db::TADOConnection connection;
            connection.SetDatabaseFile(old.File());
            connection.Open();
            for (const std::string& statement : c.statements)
                connection.Execute(statement);
        }
        std::vector<std::string> errors;
        // The callback holds a reference to the list of errors, which is declared first and so
        // outlives the wrapper.
        TADOData db(TADOData::TAccess::ReadOnlyCopy, [&](const std::string& text) { errors.push_back(text); });
        // Even a damaged database must open: the missing or altered column is found by the check
        // afterwards, not by opening. A failure here ends the whole test, since the later checks
        // need an open database; the checks below let the remaining cases run.
        ASSERT_TRUE(db.OpenDataBase(old.File().string(), "morva")) << c.what;
        const std::string file = old.File().string();
        const std::string expected =
            c.expected.empty() ? "" : "The old database " + file + damaged + c.expected + choose;
        // The sentence must name the old file itself, the path handed in here, although the
        // wrapper was opened for a read-only copy.
        EXPECT_EQ(OldDatabaseProblem(db, file), expected) << c.what;
        // The problem comes back as the return value alone; nothing may reach the error callback
        // as well.
        EXPECT_TRUE(errors.empty()) << c.what;
    }
}

} // namespace
} // namespace Vaskel::Converter

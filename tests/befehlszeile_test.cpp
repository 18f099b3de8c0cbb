// The scan of the command line's argument text into input and output name.
#include "convert/form1.h"
#include "speicher_dateien.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace cdb2xls::test {
namespace {

struct Befehlszeilenfall {
    std::string argumenttext;
    std::string eingabe;
    std::string ausgabe;
};

// Traced cases: a lone name is both input and output; quotes let a name hold blanks, and a closing
// quote ends the word even with no blank after it ("\"a b\"c d" gives "a b" and "c"); a tab or a
// quote inside an unquoted word stays in it; an unclosed quote runs to the end ("a \"b c" gives "b
// c"); a third word is dropped; an empty output ("\"\"" or a lone quote) falls back to the input's
// name.
TEST(BefehlszeilenParameter, TeiltInEingabeUndAusgabe) {
    const std::vector<Befehlszeilenfall> faelle = {
        {"CDs.cdb", "CDs.cdb", "CDs.cdb"},
        {"\"C:\\Meine Daten\\CDs.cdb\" liste", "C:\\Meine Daten\\CDs.cdb", "liste"},
        {"CDs.cdb    \"Meine Liste\"", "CDs.cdb", "Meine Liste"},
        {"\"CDs.cdb", "CDs.cdb", "CDs.cdb"},
        {"a.cdb b c", "a.cdb", "b"},
        {"\"a b\"c d", "a b", "c"},
        {"  CDs.cdb  ", "CDs.cdb", "CDs.cdb"},
        {"a\tb c", "a\tb", "c"},
        {"a\"b c", "a\"b", "c"},
        {"a \"b c", "a", "b c"},
        {"a \"\"", "a", "a"},
        {"a \"", "a", "a"},
        {"\"\" b", "", "b"},
        {"\"a\"", "a", "a"},
        {"\"a\" ", "a", "a"},
        {"\"a\"  \"b\" c", "a", "b"},
        {"C:\\Müll\\Ä.cdb Ö", "C:\\Müll\\Ä.cdb", "Ö"},
        {"x", "x", "x"},
        {"\"", "", ""},
    };
    for (const auto& fall : faelle) {
        // A fresh Form1 over its own in-memory files for each text, so no name from an earlier
        // case carries over.
        SpeicherDateien dateien;
        Form1 form(dateien);
        // The guillemets around the text in a failure message show its leading and trailing
        // blanks.
        ASSERT_TRUE(form.BefehlszeilenParameter(fall.argumenttext)) << "«" << fall.argumenttext << "»";
        EXPECT_EQ(form.eingabedatei(), fall.eingabe) << "«" << fall.argumenttext << "»";
        EXPECT_EQ(form.ausgabedatei(), fall.ausgabe) << "«" << fall.argumenttext << "»";
    }
}

// Text of blanks alone, or none, is refused: the call returns false and leaves the names set
// before by dateienNennen, with the output still counted as not named.
TEST(BefehlszeilenParameter, LeerLaesstDieDateinamen) {
    for (const std::string text : {"", " ", "     "}) {
        SpeicherDateien dateien;
        Form1 form(dateien);
        form.dateienNennen("vorher.cdb", "vorher");
        EXPECT_FALSE(form.BefehlszeilenParameter(text));
        EXPECT_EQ(form.eingabedatei(), "vorher.cdb");
        EXPECT_EQ(form.ausgabedatei(), "vorher");
        EXPECT_FALSE(form.ausgabeGenannt());
    }
}

// Whether an output was named, not taken from the input: a second argument
// names one, the same name as the input's too; an empty one ("") does not.
TEST(BefehlszeilenParameter, WeissObDieAusgabeGenanntIst) {
    // Each text with whether its output counts as named; a quoted name followed at once by "\"\""
    // names none.
    const std::pair<std::string, bool> faelle[] = {
        {"a.cdb", false},          {"a.cdb   ", false},        {"a.cdb \"\"", false},
        {"\"a.cdb\"\"\"", false},   {"a.cdb b", true},          {"a.cdb a.cdb", true},
        {"\"a b.cdb\" \"c d\"", true}, {"\"a b.cdb\"  c", true},
    };
    for (const auto& [text, genannt] : faelle) {
        SpeicherDateien dateien;
        Form1 form(dateien);
        ASSERT_TRUE(form.BefehlszeilenParameter(text)) << text;
        EXPECT_EQ(form.ausgabeGenannt(), genannt) << "«" << text << "»";
    }
}

// A quoted input and a plain output of 40,000 characters and more both come back whole, so the
// scan takes names of any length.
TEST(BefehlszeilenParameter, LangeZeileOhneGrenze) {
    const std::string lang(40'000, 'x');
    SpeicherDateien dateien;
    Form1 form(dateien);
    ASSERT_TRUE(form.BefehlszeilenParameter("\"" + lang + "\" " + lang + "y"));
    EXPECT_EQ(form.eingabedatei(), lang);
    EXPECT_EQ(form.ausgabedatei(), lang + "y");
}

}  // namespace
}  // namespace cdb2xls::test

/*
 * Keeps one language for the whole process and picks each text by it. Load takes it from the store
 * or the device, and Set changes it and stores it at once. Both forms of Tr read the language on
 * every call, so a change shows in the next text asked for, while text already fetched stays as it
 * was. The results are views, not copies, so the storage behind the arguments must outlive them.
 */
#include "state/Lang.h"

#include "base/Device.h"
#include "base/Prefs.h"

#include <unordered_map>

namespace state::Lang {

namespace {

using Table = std::unordered_map<std::string_view, std::string_view>;

Language current = Language::EN;

// Greek for the texts the game core and the table screen write in two forms, keyed by
// the exact English text: leading and trailing spaces belong to the key.
Table Greek()
{
    // Keys and values view string literals, which live as long as the program. A key must match
    // byte for byte, including the dash in "No legal move — passing.": "Pair " is found, "Pair"
    // without its space is not.
    return {
        {"Pair ", "Ζεύγος "},
        {"Triple ", "Τρίο "},
        {"Four ", "Καρέ "},
        {"Pass", "Πάσο"},
        {"Play", "Παίξε"},
        {"pass", "πάσο"},
        {"No legal move — passing.", "Καμία διαθέσιμη κίνηση — πάσο."},
        {"Hand ", "Γύρος "},
        {"target ", "στόχος "},
        {"pts", "πόντοι"},
        {"Your turn", "Η σειρά σου"},
        {" is thinking…", " σκέφτεται…"},
        {" cards", " φύλλα"},
        {"Out", "Βγήκε"},
        {" won the game!", " κέρδισε το παιχνίδι!"},
        {"Hand over", "Ο γύρος τελείωσε"},
        {"Continue", "Συνέχεια"},
        {"Play again", "Παίξε ξανά"},
        {"Menu", "Μενού"},
        {"You", "Εσύ"},
        {" starts with 3♠", " ξεκινά με 3♠"},
        {" leads the hand", " ανοίγει τον γύρο"},
        {" holds both jokers — no exchange.", " έχει και τους δύο τζόκερ — χωρίς ανταλλαγή."},
        {" gave ", " έδωσε "},
        {"The hand is over.", "Ο γύρος τελείωσε."},
        {"It is not your turn.", "Δεν είναι η σειρά σου."},
        {"Select cards first.", "Διάλεξε πρώτα φύλλα."},
        {"Invalid card.", "Μη έγκυρο φύλλο."},
        {"Invalid combination.", "Μη έγκυρος συνδυασμός."},
        {"You must include 3♠.", "Πρέπει να συμπεριλάβεις το 3♠."},
        {"Your play must beat the table.", "Η κίνησή σου πρέπει να νικά το τραπέζι."},
        {"You must lead a play.", "Πρέπει να παίξεις φύλλα."},
        {": pass", ": πάσο"},
    };
}

// The translation tables by language number; only Greek has one.
const Table* TableFor(Language l)
{
    // Built once, on the first call, and kept to the end, so the pointer and the views into the
    // table stay valid.
    static const Table greek = Greek();
    return l == Language::EL ? &greek : nullptr;
}

} // namespace

Language Current()
{
    return current;
}
bool Albanian()
{
    return current == Language::SQ;
}

std::string_view Tr(std::string_view sq, std::string_view en)
{
    if (current == Language::SQ)
        return sq;
    if (current == Language::EN)
        return en;
    const Table* table = TableFor(current);
    // Reached with null for a number that names no language, such as 7.
    if (!table)
        return en;
    auto it = table->find(en);
    return it == table->end() ? en : it->second;
}

std::string_view Tr(std::string_view sq, std::string_view en, std::string_view el)
{
    switch (current) {
    case Language::SQ:
        return sq;
    case Language::EL:
        return el;
    default:
        return en;
    }
}

std::string_view NativeName(Language l)
{
    switch (l) {
    case Language::SQ:
        return "Shqip";
    case Language::EL:
        return "Ελληνικά";
    default:
        return "English";
    }
}

std::string_view Code(Language l)
{
    switch (l) {
    case Language::SQ:
        return "SQ";
    case Language::EL:
        return "EL";
    default:
        return "EN";
    }
}

void Load()
{
    base::Prefs& prefs = base::Preferences();
    // Testing for the key first lets the device decide only while nothing is stored. The cast is
    // well defined for any number because the enumeration is based on int.
    if (prefs.HasKey("lang"))
        current = static_cast<Language>(prefs.GetInt("lang", static_cast<int>(Language::EN)));
    else
        current = base::Device().SystemLanguageGreek ? Language::EL : Language::EN;
}

void Set(Language l)
{
    current = l;
    base::Prefs& prefs = base::Preferences();
    prefs.SetInt("lang", static_cast<int>(l));
    prefs.SetInt("lang_set", 1);
    prefs.Save();
}

} // namespace state::Lang

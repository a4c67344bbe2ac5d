// The text catalogues: both languages hold the same keys and slots, lookups
// fill templates and pick counted forms, and gaps show their key on screen.
#include "app/text/catalogue.h"

#include "engine/support/visit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

// Names a catalogue in failure messages only; no lookup depends on these words. The switch has no
// default label, so a compiler that warns about unhandled enumerators can point here when a
// catalogue is added.
const char* idName(CatalogueId id) {
    switch (id) {
    case CatalogueId::Main: return "main";
    case CatalogueId::Tools: return "tools";
    case CatalogueId::Files: return "files";
    case CatalogueId::Learning: return "learning";
    case CatalogueId::Formulas: return "formulas";
    case CatalogueId::Geometry: return "geometry";
    }
    return "?";
}

// Kept by hand: the tests that walk whole tables go through this array, so a new catalogue is not
// checked by them until its id is added here.
constexpr CatalogueId allIds[] = {CatalogueId::Main,     CatalogueId::Tools,    CatalogueId::Files,
                                  CatalogueId::Learning, CatalogueId::Formulas, CatalogueId::Geometry};

// The {name} slots of a text, as fillTemplate understands them.
std::set<std::string> slotsOf(const std::string& text) {
    // A set, because a translation may repeat a slot or move it to suit its grammar. "{n} by {n}
    // matrix" gives just n, and a text with the same slots in another order compares equal.
    std::set<std::string> slots;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        std::size_t end = i + 1;
        // The cast matters for Korean and other non-ASCII text: its UTF-8 bytes are negative where
        // char is signed, and passing a negative value other than EOF to isalnum is undefined.
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        // A slot needs at least one name character and a closing brace directly after the name. In
        // "{x < 0: -x, x^2}" the scan stops at the space, so nothing is taken, and "{}" fails the
        // length check. The outer loop still moves on by one character, so in "{{n}}" the first
        // brace yields nothing and the second yields n.
        if (end < text.size() && text[end] == '}' && end > i + 1)
            slots.insert(text.substr(i + 1, end - i - 1));
    }
    return slots;
}

// Every text a value holds, with a label saying where it sits.
std::vector<std::pair<std::string, std::string>> textsOf(const std::string& key,
                                                         const CatalogueValue& value) {
    // The order of the result matters as much as its content: the slot comparison pairs the
    // English and Korean results by index. Counted texts give singular then plural and lists go by
    // position, while sub texts follow the iteration order of their container, which therefore has
    // to agree between the two languages.
    std::vector<std::pair<std::string, std::string>> out;
    // One handler for each shape a value can take: plain text, counted text, sub texts and list. A
    // plain text gives one entry labelled with the bare key, while a counted one gives two, such
    // as "folderCount (one)" and "folderCount (other)".
    engine::visitKinds(
        value, [&](const std::string& s) { out.emplace_back(key, s); },
        [&](const CountedText& c) {
            out.emplace_back(key + " (one)", c.one);
            out.emplace_back(key + " (other)", c.other);
        },
        [&](const SubTexts& sub) {
            for (const auto& [subKey, text] : sub) out.emplace_back(key + "." + subKey, text);
        },
        [&](const TextList& list) {
            // Positions in the label count from zero, so the second text of a list called steps is
            // reported as steps[1].
            for (std::size_t i = 0; i < list.size(); ++i)
                out.emplace_back(key + "[" + std::to_string(i) + "]", list[i]);
        });
    return out;
}

// Walks the English table and looks up each key in the Korean one, then checks the other direction
// for keys alone. Later checks lean on this one: a key known to be in the English table can be
// taken to be in the Korean table with the same shape.
TEST(CatalogueTables, BothLanguagesHaveTheSameKeysShapesSubKeysAndListLengths) {
    for (CatalogueId id : allIds) {
        SCOPED_TRACE(idName(id));
        const CatalogueTable& en = catalogue(id, Language::En).table();
        const CatalogueTable& ko = catalogue(id, Language::Ko).table();
        for (const auto& [key, value] : en) {
            SCOPED_TRACE(key);
            auto other = ko.find(key);
            // ASSERT rather than EXPECT, because the lines below dereference the iterator and
            // end() must not be dereferenced. The price is that the first missing key ends the
            // whole test, so further gaps, also those in later catalogues, show up only once this
            // one is filled.
            ASSERT_NE(other, ko.end()) << "no Korean text";
            // Equal indexes mean both variants hold the same alternative. That is what lets the
            // std::get calls below read the Korean side without a check of their own; on a
            // different alternative they would throw.
            ASSERT_EQ(value.index(), other->second.index()) << "shapes differ";
            if (const auto* sub = std::get_if<SubTexts>(&value)) {
                const auto& koSub = std::get<SubTexts>(other->second);
                // Collecting the sub keys into sets makes the comparison independent of the order
                // in which they are written, and a failure prints both sets, so the odd one out
                // can be read off the message.
                std::set<std::string> enKeys, koKeys;
                for (const auto& entry : *sub) enKeys.insert(entry.first);
                for (const auto& entry : koSub) koKeys.insert(entry.first);
                EXPECT_EQ(enKeys, koKeys);
            }
            if (const auto* list = std::get_if<TextList>(&value)) {
                // Only the lengths are compared here, since list entries have no names to match. A
                // Korean list with one step fewer than the English one fails, but two steps in
                // swapped order would pass.
                EXPECT_EQ(list->size(), std::get<TextList>(other->second).size());
            }
        }
        // The loop above starts from English keys and cannot notice a key that exists in Korean
        // alone. This pass finds those, and as it uses EXPECT it reports all of them for the
        // catalogue at once.
        for (const auto& entry : ko)
            EXPECT_TRUE(en.count(entry.first)) << entry.first << " has no English text";
    }
}

// The caller passes the same values whatever the language, so both texts must name the same slots.
// If the Korean text said {count} where the English says {n}, fillTemplate would find no value for
// it and leave the braces on screen.
TEST(CatalogueTables, KoreanTemplatesTakeTheSameValuesAsEnglish) {
    for (CatalogueId id : allIds) {
        SCOPED_TRACE(idName(id));
        const CatalogueTable& en = catalogue(id, Language::En).table();
        const CatalogueTable& ko = catalogue(id, Language::Ko).table();
        for (const auto& [key, value] : en) {
            auto other = ko.find(key);
            if (other == ko.end()) continue; // reported by the test above
            auto enTexts = textsOf(key, value);
            auto koTexts = textsOf(key, other->second);
            // Guards the shared index below: with fewer Korean texts, koTexts[i] would run past
            // the end. It catches a plain text set against a counted one, which is one text
            // against two. A counted text against a list of two would get through, and the shape
            // comparison in the test above is what catches that.
            ASSERT_EQ(enTexts.size(), koTexts.size()) << key;
            for (std::size_t i = 0; i < enTexts.size(); ++i) {
                SCOPED_TRACE(enTexts[i].first);
                // Singular is compared with singular and plural with plural. A singular that
                // writes out the number instead of using {n} must therefore do so in both
                // languages, even where Korean would use one wording for both forms.
                EXPECT_EQ(slotsOf(enTexts[i].second), slotsOf(koTexts[i].second))
                    << "en: " << enTexts[i].second << "\nko: " << koTexts[i].second;
            }
        }
    }
}

// Goes through textsOf, so both forms of a counted text, each sub text and each list entry are
// checked one by one, and the label in the message tells which of them is at fault.
TEST(CatalogueTables, NoTextIsEmpty) {
    for (CatalogueId id : allIds)
        for (Language lang : {Language::En, Language::Ko})
            for (const auto& [key, value] : catalogue(id, lang).table())
                for (const auto& [where, text] : textsOf(key, value)) {
                    EXPECT_FALSE(text.empty()) << idName(id) << " " << languageText(lang) << " " << where;
                    // The first character that is not blank must sit at position 0. A text of
                    // blanks alone has no such character, so the search returns npos and fails
                    // here although it passed the check for emptiness. Blanks at the end are not
                    // looked at.
                    EXPECT_EQ(text.find_first_not_of(" \t\n"), 0u) << where << " starts with white space";
                }
}

// The names are compared with the English tables only; that Korean has them too follows from the
// test that compares the keys of both languages. The catalogues are held to different standards:
// Main and Files may contain more than is listed, while Tools must match its list in size as well.
TEST(CatalogueTables, MainCatalogueHoldsEveryKeyTheInterfaceAsksFor) {
    const std::vector<std::string> keys = {"appName",
                                           "docTitle",
                                           "settings",
                                           "angle",
                                           "rad",
                                           "deg",
                                           "numbers",
                                           "numberForm",
                                           "formExact",
                                           "formDecimal",
                                           "real",
                                           "complex",
                                           "language",
                                           "keypad",
                                           "sheet",
                                           "placeholder",
                                           "placeholderTex",
                                           "lineLabel",
                                           "deleteLine",
                                           "newLine",
                                           "updateReady",
                                           "shareNeedsWeb",
                                           "shareAsFile",
                                           "updateNow",
                                           "addMore",
                                           "addMoreLabel",
                                           "newNote",
                                           "newFolder",
                                           "noteLabel",
                                           "notePlaceholder",
                                           "folderUntitled",
                                           "folderLabel",
                                           "folderCount",
                                           "folderOpen",
                                           "folderClose",
                                           "folderHide",
                                           "folderShow",
                                           "newTable",
                                           "newTableLabel",
                                           "tableLabel",
                                           "tableCell",
                                           "fitLabel",
                                           "fitModel",
                                           "graphSettings",
                                           "gridLabel",
                                           "gridSquares",
                                           "gridPolar",
                                           "gridNone",
                                           "xNumbers",
                                           "xDecimal",
                                           "xPi",
                                           "pointCoords",
                                           "rangeLabel",
                                           "rangeApply",
                                           "rangeNote",
                                           "zoomBox",
                                           "zoomBoxHint",
                                           "graphTools",
                                           "graphOptions",
                                           "toolName",
                                           "pointToolHint",
                                           "penHint",
                                           "penDone",
                                           "picture",
                                           "addPicture",
                                           "pictureCenter",
                                           "pictureWidth",
                                           "pictureHeight",
                                           "pictureOpacity",
                                           "pictureDelete",
                                           "pictureHint",
                                           "pictureChange",
                                           "pictureAngle",
                                           "pictureUntitled",
                                           "newPicture",
                                           "newPictureLabel",
                                           "markPoint",
                                           "markCrossing",
                                           "fitCurves",
                                           "dragLine",
                                           "sliderSettings",
                                           "sliderMin",
                                           "sliderMax",
                                           "sliderStep",
                                           "sliderSpeed",
                                           "sliderReset",
                                           "editHistory",
                                           "undo",
                                           "redo",
                                           "undoHint",
                                           "redoHint",
                                           "functionOf",
                                           "yes",
                                           "no",
                                           "pending",
                                           "loadingEngine",
                                           "noSolution",
                                           "allNumbers",
                                           "periodicNote",
                                           "numericNote",
                                           "toExpand",
                                           "toFactor",
                                           "graph",
                                           "graphStyle",
                                           "graphView",
                                           "examView",
                                           "axisNumbers",
                                           "curveLabels",
                                           "guideEdit",
                                           "guideDelete",
                                           "guideReset",
                                           "guidesBack",
                                           "guideLabel",
                                           "zoom",
                                           "zoomIn",
                                           "zoomOut",
                                           "resetView",
                                           "exportLabel",
                                           "graphOf",
                                           "graphEmptyLabel",
                                           "graphEmpty",
                                           "graphHelp",
                                           "graphed",
                                           "hiddenLine",
                                           "notGraphed",
                                           "defineToGraph",
                                           "slider",
                                           "styleLine",
                                           "play",
                                           "pause",
                                           "fieldCurve",
                                           "fieldHint",
                                           "animation",
                                           "animateWhich",
                                           "making",
                                           "video",
                                           "recording",
                                           "noVideo",
                                           "share",
                                           "linkCopied",
                                           "copyThisLink",
                                           "sharedOpened",
                                           "restore",
                                           "dismiss",
                                           "axes",
                                           "view3d",
                                           "loading3d",
                                           "graph3dOf",
                                           "no3d",
                                           "empty3d",
                                           "help3d",
                                           "domainLegend",
                                           "fitNote",
                                           "pointsNote",
                                           "shapeText",
                                           "parametricCurve",
                                           "polarCurve",
                                           "surfaceCurve",
                                           "complexFunction",
                                           "poiKind",
                                           "poiWith",
                                           "poiNone",
                                           "poiOnlyExplicit",
                                           "pinPoint",
                                           "define",
                                           "tryTitle",
                                           "lines",
                                           "definitions",
                                           "history",
                                           "functions",
                                           "tutorial",
                                           "theme",
                                           "themeName",
                                           "themeButton",
                                           "switchLanguage",
                                           "switchLanguageLabel",
                                           "keypadToggle",
                                           "mathHint",
                                           "moreExport",
                                           "practice",
                                           "noDefinitions",
                                           "noHistory",
                                           "clearHistory",
                                           "insert",
                                           "goToLine",
                                           "locked",
                                           "changeable",
                                           "moveLeft",
                                           "power",
                                           "keypadTab",
                                           "keyPrime",
                                           "keySubscript",
                                           "keyDefinite",
                                           "keyIntegral",
                                           "keyDerivative",
                                           "keySecond",
                                           "keyLimit",
                                           "keySum",
                                           "keyMatrix",
                                           "keyPiecewise",
                                           "keyAddRow",
                                           "keyRestrict",
                                           "keyPoint",
                                           "moveRight",
                                           "backspace",
                                           "enter"};
    // Pins the length of the list above, not the size of the catalogue. A name dropped from the
    // list by accident would otherwise go unnoticed, as the loop below would just have less to
    // check. Whoever adds or removes a name changes this number with it.
    ASSERT_EQ(keys.size(), 206u);
    const Catalogue& main = catalogue(CatalogueId::Main, Language::En);
    // EXPECT keeps the loop going, so a single run names all the missing keys.
    for (const auto& key : keys) EXPECT_TRUE(main.has(key)) << key;

    // Nested tables are indexed by ids that come from elsewhere in the program.
    const std::vector<std::pair<std::string, std::vector<std::string>>> nested = {
        {"fitModel", {"linreg", "quadreg", "expreg", "logreg"}},
        {"toolName", {"select", "point", "pen"}},
        {"shapeText", {"segment", "line", "ray", "circle", "polygon", "path"}},
        {"poiKind", {"x-intercept", "y-intercept", "max", "min", "intersection"}},
        {"themeName", {"system", "light", "dark"}},
        {"keypadTab", {"num", "abc", "func", "calc", "sym"}},
    };
    // For a missing entry sub() returns the key and sub key joined by a dot, so a result that
    // differs from that path shows the text exists. If linreg were missing under fitModel, the
    // lookup would give "fitModel.linreg" and fail here. A text that really read like its own path
    // would fail too.
    for (const auto& [key, subKeys] : nested)
        for (const auto& subKey : subKeys)
            EXPECT_NE(main.sub(key, subKey), key + "." + subKey) << key << "." << subKey;

    const std::vector<std::string> toolKeys = {"tools",       "graph",       "calculator",
                                               "geometry",    "worksheet",   "input",
                                               "placeholder", "tape",        "emptyTape",
                                               "format",      "exact",       "ans",
                                               "ansLabel",    "copyLatex",   "copied",
                                               "copyFailed",  "sendToGraph", "sentToGraph",
                                               "openGraph",   "clear",       "reuse",
                                               "waiting",     "insertBelow", "deleteLine",
                                               "editingLine", "addingBelow", "cancel",
                                               "noAnswer"}; // added: ans used before the tape has an entry
    // Together with the loop below this makes the match exact: equal sizes, no name listed twice
    // and each name found leave no room for an extra key. Adding a text to Tools therefore means
    // adding its name to the list as well.
    EXPECT_EQ(catalogue(CatalogueId::Tools, Language::En).table().size(), toolKeys.size());
    for (const auto& key : toolKeys) EXPECT_TRUE(catalogue(CatalogueId::Tools, Language::En).has(key)) << key;

    const std::vector<std::string> fileKeys = {
        "settings",     "close",         "language",     "theme",         "keypadOn",      "settingsNote",
        "untitled",     "openFailed",    "projects",     "projectsTitle", "projectsNote",  "projectName",
        "newProject",   "saveProject",   "saveCopy",     "exportProject", "importProject", "statusSaved",
        "statusSaving", "statusUnsaved", "statusFailed", "savedAs",       "copied",        "openedProject",
        "newStarted",   "current",       "search",       "noProjects",    "noMatch",       "open2",
        "rename",       "duplicate",     "exportOne",    "delete",        "confirm",       "more",
        "edited",       "contents",      "unsavedLeave", "saveFirst",     "discard",       "cancel",
        "noPicture"};
    // Presence is all that is asked of Files. There is no comparison of sizes as there is for
    // Tools, so a new text can be added to this catalogue without touching the list.
    for (const auto& key : fileKeys) EXPECT_TRUE(catalogue(CatalogueId::Files, Language::En).has(key)) << key;
}

// What a student sees in the English window, word for word.
TEST(CatalogueTables, EnglishTextsReadAsTheWindowShowsThem) {
    // Texts gathers the catalogues of one language, and the rows below reach Main, Tools and Files
    // through it.
    const Texts en = textsFor(Language::En);
    struct Row {
        const char* where;
        std::string shown;
        std::string expected;
    };
    // The shown texts are looked up while the table is being built, and the comparison comes
    // afterwards. Some rows chain calls: the theme button first fetches the sub text "Match
    // system" and then fills it into {name}, and the project card joins a singular "1 line" and a
    // plural "2 images" with a comma that comes from the test, not from the catalogue.
    const std::vector<Row> rows = {
        {"window title", en.main->text("docTitle"), "Mathloom: graphs, exact math and geometry"},
        {"first line's field", en.main->fill("lineLabel", {{"n", "1"}}), "Line 1"},
        {"math placeholder", en.main->text("placeholderTex"), "\\text{Type math, or let }f(x)=\\ldots"},
        {"share in the desktop app", en.main->text("shareNeedsWeb"),
         "Links need the web version of this app. Save the graph as a file to send it instead."},
        {"share notice action", en.main->text("shareAsFile"), "Save as a file"},
        {"theme button", en.main->fill("themeButton", {{"name", en.main->sub("themeName", "system")}}),
         "Theme: Match system"},
        {"restore offer", en.main->text("sharedOpened"), "You opened a shared worksheet."},
        {"restore button", en.main->text("restore"), "Bring back my worksheet"},
        {"empty Names tab", en.main->text("noDefinitions"),
         "Nothing defined yet. Start a line with let or const to name a value or a function."},
        {"empty History tab", en.main->text("noHistory"),
         "Press Enter on a line and its result is kept here."},
        {"history entry", en.main->fill("insert", {{"source", "x^2"}}), "Insert x^2 as a new line"},
        {"undo tooltip", en.main->text("undoHint"), "Undo (Ctrl+Z)"},
        {"redo tooltip", en.main->text("redoHint"), "Redo (Ctrl+Shift+Z)"},
        {"a local maximum", en.main->sub("poiKind", "max"), "Local maximum"},
        {"keypad tab", en.main->sub("keypadTab", "calc"), "Calculus and matrices"},
        {"calculator live output", en.tools->text("waiting"), "Working it out…"},
        {"calculator placement", en.tools->fill("editingLine", {{"n", "3"}}),
         "Editing line 3: Enter puts it back in place"},
        {"project saved", en.files->fill("savedAs", {{"name", "Parabolas"}}), "Saved “Parabolas”"},
        {"wrong file opened", en.files->text("openFailed"),
         "That file isn’t a graph saved from this calculator."},
        {"project card",
         en.files->countSub("contents", "lines", 1) + ", " + en.files->countSub("contents", "images", 2),
         "1 line, 2 images"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        // The comparison is byte for byte, so typography counts: a straight apostrophe in place of
        // the curly one in "isn’t", or three dots in place of "…", is a failure.
        EXPECT_EQ(row.shown, row.expected);
    }
}

// The language button names the language it leads to, written in that language, so that someone
// who cannot read the current interface still recognises it. That is why the Korean table holds
// the word English and the English table holds the Korean one.
TEST(CatalogueTables, KoreanInterfaceOffersEnglishAndKeepsTheProductName) {
    const Texts ko = textsFor(Language::Ko);
    const Texts en = textsFor(Language::En);
    EXPECT_EQ(ko.main->text("switchLanguage"), "English");
    EXPECT_EQ(en.main->text("switchLanguage"), "한국어");
    EXPECT_EQ(ko.main->text("appName"), "Mathloom");
    EXPECT_EQ(ko.main->text("switchLanguageLabel"), "영어로 바꾸기");
    // Only a difference is required, which catches an English text copied into the Korean table
    // and never translated, while the Korean wording stays free to change.
    EXPECT_NE(ko.main->text("newLine"), en.main->text("newLine"));
    EXPECT_EQ(ko.main->fill("lineLabel", {{"n", "2"}}), "2번 줄");
}

// The singular is chosen by n == 1 and nothing else. Zero and -1 take the plural, and so does 11,
// which rules out a test on the last digit or on the absolute value. Korean shows the same wording
// for all five numbers, with only the number changing.
TEST(Catalogue, CountPicksSingularOnlyForExactlyOne) {
    const Catalogue& en = catalogue(CatalogueId::Main, Language::En);
    const Catalogue& ko = catalogue(CatalogueId::Main, Language::Ko);
    struct Row {
        long long n;
        const char* english;
        const char* korean;
    };
    // Each element is written as Row{...} because the loop has to deduce one element type from the
    // braced list, and bare inner braces would give it nothing to deduce from.
    for (const Row& row : {Row{1, "1 line", "1줄"}, Row{0, "0 lines", "0줄"}, Row{2, "2 lines", "2줄"},
                           Row{-1, "-1 lines", "-1줄"}, Row{11, "11 lines", "11줄"}}) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(en.count("folderCount", row.n), row.english);
        EXPECT_EQ(ko.count("folderCount", row.n), row.korean);
    }
}

TEST(Catalogue, CountFillsTheOtherValuesToo) {
    // A catalogue built on the spot, so the expected texts do not depend on the wording of the
    // shipped tables. The calls below pass only {where}: count() supplies {n} from the number it
    // is given, and that same number picks the form.
    Catalogue texts(
        CatalogueTable{{"added", CountedText{"Added {n} line to {where}", "Added {n} lines to {where}"}}});
    EXPECT_EQ(texts.count("added", 1, {{"where", "the graph"}}), "Added 1 line to the graph");
    EXPECT_EQ(texts.count("added", 3, {{"where", "the graph"}}), "Added 3 lines to the graph");
}

// A failed lookup neither throws nor returns an empty text; it gives back the name that was asked
// for, so the gap can be seen on screen and traced to its key. The catalogue here holds one value
// of each shape, which lets the test ask for a missing key and for a present key in the wrong
// shape.
TEST(Catalogue, MissingKeyOrWrongShapeShowsTheKey) {
    Catalogue texts(CatalogueTable{
        {"plain", "Plain"},
        {"counted", CountedText{"{n} item", "{n} items"}},
        {"nested", SubTexts{{"a", "A"}}},
        {"steps", TextList{"one", "two"}},
    });
    EXPECT_EQ(texts.text("nothingHere"), "nothingHere");
    EXPECT_EQ(texts.fill("nothingHere", {{"n", "1"}}), "nothingHere");
    EXPECT_EQ(texts.count("nothingHere", 2), "nothingHere");
    EXPECT_EQ(texts.sub("nothingHere", "a"), "nothingHere");
    // A caller that loops over a list needs a list even for a missing key, so the key comes back
    // as its only entry.
    EXPECT_EQ(texts.list("nothingHere"), TextList{"nothingHere"});
    // The top key exists here and only the sub key is missing, so the whole path is returned. When
    // the top key itself is missing, as with nothingHere above, the result is that key alone.
    EXPECT_EQ(texts.sub("nested", "b"), "nested.b");
    // Counting 1 asks for the singular under a, and the plain text "A" stored there does not stand
    // in for it. The path that comes back ends in the form that was wanted, here "one".
    EXPECT_EQ(texts.countSub("nested", "a", 1), "nested.a.one");
    // Asking for a value in the wrong shape is a programming slip; it shows too.
    EXPECT_EQ(texts.text("counted"), "counted");
    // The mismatch is reported in this direction too: a plain text is not used as if it were both
    // forms, so the result is the key "plain" and not the stored "Plain".
    EXPECT_EQ(texts.count("plain", 1), "plain");
    EXPECT_EQ(texts.text("nested"), "nested");
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces, which the preprocessor does not treat as grouping. The one-entry list above has no
    // comma and needs none.
    EXPECT_EQ(texts.list("steps"), (TextList{"one", "two"}));
    // A default-constructed catalogue has no texts but can be asked like any other, and answers
    // with the key.
    EXPECT_EQ(Catalogue().text("appName"), "appName");
}

// The rule for what counts as a slot has to stay in step with slotsOf above. If fillTemplate came
// to accept other names, the comparison of English and Korean slots would overlook them.
TEST(FillTemplate, ReplacesKnownSlotsAndLeavesTheRestAsWritten) {
    struct Row {
        const char* text;
        TextArgs args;
        const char* expected;
    };
    // Several rows pass a value that must not be used. "Type" is given for the TeX text, but the
    // braces there enclose spaces and a comma, so they are no slot. In "{}{{n}}" the empty pair
    // stays, the first of the double braces opens no name, {n} becomes 1 and the last brace is
    // left over, giving "{}{1}". An empty value still replaces its slot, unlike a value that was
    // not passed, which leaves the braces standing.
    const std::vector<Row> rows = {
        {"Line {n}", {{"n", "4"}}, "Line 4"},
        {"{n} by {n} matrix", {{"n", "3"}}, "3 by 3 matrix"},
        {"Saved “{name}”", {}, "Saved “{name}”"},
        {"Length {text}: {missing}", {{"text", "√2"}}, "Length √2: {missing}"},
        // TeX and the piecewise example keep their braces.
        {"\\text{Type math, or let }f(x)", {{"Type", "no"}}, "\\text{Type math, or let }f(x)"},
        {"or write {x < 0: -x, x^2}.", {{"x", "no"}}, "or write {x < 0: -x, x^2}."},
        {"{}{{n}}", {{"n", "1"}}, "{}{1}"},
        {"unclosed {n", {{"n", "1"}}, "unclosed {n"},
        // A value is inserted as it is, never read as a template itself.
        {"Insert {source} as a new line",
         {{"source", "{name}"}, {"name", "f"}},
         "Insert {name} as a new line"},
        {"Open {title}", {{"title", ""}}, "Open "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The row with {source} shows that filling is a single pass: the inserted "{name}" stays
        // as it is although a value for name was passed. Otherwise braces typed into a line could
        // be replaced inside the message that quotes it.
        EXPECT_EQ(fillTemplate(row.text, row.args), row.expected);
    }
}

} // namespace
} // namespace app

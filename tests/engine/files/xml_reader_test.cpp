/*
 * Checks a small event-driven XML reader by recording the handler calls it makes and the message
 * boxes it raises. A helper writes a string to a scratch file, parses it and returns both lists,
 * which tables then compare with the expected sequence, down to line and column. Much of what is
 * fixed here is leniency: the reader reports an error and often carries on, so calls and boxes
 * have to be read together. Shown boxes and the name of the file being read outlast a single
 * parse, so tests clear the boxes before they count them.
 */
#include "engine/files/xml_reader.h"

#include "platform/message_box.h"
#include "tests/support/files_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using files_test::ScratchFolder;

namespace {

// Writes every call as one line, attributes sorted by name.
class Recorder : public XMLHandler {
public:
    std::vector<std::string> calls;

    // The map hands its values over as untyped pointers to String. Their text is copied into the
    // line at once, so the record does not depend on how long the map or its strings live.
    void startElement(const String& name, StringMap& attributes) override {
        std::vector<std::string> pairs;
        attributes.forEach([&pairs](const char* key, void* value) {
            pairs.push_back(std::string(key) + "=" + static_cast<String*>(value)->c_str());
        });
        // Sorting frees the expected lines from the map's own order: attributes x and y give "x=1
        // y=2" whichever is visited first.
        std::sort(pairs.begin(), pairs.end());
        std::string line = "start " + std::string(name.c_str());
        for (const std::string& pair : pairs)
            line += " " + pair;
        calls.push_back(line);
    }
    void endElement(const String& name) override {
        calls.push_back("end " + std::string(name.c_str()));
    }
    void startDocument() override { calls.push_back("begin"); }
    void endDocument() override { calls.push_back("finish"); }
    void characters(const String& text) override {
        // The brackets make leading and trailing blanks and line breaks visible in a comparison.
        calls.push_back("text [" + std::string(text.c_str()) + "]");
    }
};

// What one parse did: the handler calls in order, and the boxes in the order they were shown.
struct Outcome {
    std::vector<std::string> calls;
    std::vector<std::string> boxes;
};

// Boxes are given without the file name, which is the same for all.
Outcome parse(const ScratchFolder& folder, const std::string& content) {
    std::string path = folder.file("t.xml");
    files_test::writeFile(path, content);
    // Boxes pile up across parses, so old ones would otherwise be counted for this input.
    platform::clearShownMessageBoxes();
    Recorder recorder;
    parseXMLFile(&recorder, String(path.c_str()));
    Outcome outcome{recorder.calls, {}};
    for (const std::string& text : files_test::shownTexts()) {
        // Strips the path from the front, leaving for example ", Line: 1, Column: 0 missing end
        // tag". A box that does not begin with the path gets a "?" instead, so it cannot match an
        // expected line by accident.
        outcome.boxes.push_back(text.compare(0, path.size(), path) == 0 ? text.substr(path.size())
                                                                        : "?" + text);
    }
    return outcome;
}

using Lines = std::vector<std::string>;

}  // namespace

// Pins down the reader's actual behaviour, including input that strict XML would reject. A change
// in the state table that alters a row here changes what existing files load as.
TEST(XmlReader, DrivesTheHandlerAsTheStateTableSays) {
    ScratchFolder folder;
    struct Case {
        std::string input;
        Lines calls;
        Lines boxes;
    };
    // "finish" comes once as many elements have ended as started; names are not matched, so
    // <a></b> finishes and <a><b></a> does not. Whatever follows the root's end is ignored, and so
    // is text before the first tag. Line breaks inside a value become one space, CR LF counting as
    // one break, but tabs stay. Entities are passed on undecoded, a repeated attribute keeps its
    // last value, and an XML declaration is not understood: it swallows the rest of the input.
    // Text still open at the end of the file is not delivered.
    const Case cases[] = {
        {"", {"begin"}, {", Line: 1, Column: 0 missing end tag"}},
        {"<a x=\"1\" y='2'></a>", {"begin", "start a x=1 y=2", "end a", "finish"}, {}},
        {"<a x = \"1\"></a>\n", {"begin", "start a x=1", "end a", "finish"}, {}},
        {"<a v=\"p\nq\tr\"/>", {"begin", "start a v=p q\tr", "end a", "finish"}, {}},
        {"<a v=\"p\r\nq\rr\"/>", {"begin", "start a v=p q r", "end a", "finish"}, {}},
        {"<a v=\"<'>\" w='\"'/>", {"begin", "start a v=<'> w=\"", "end a", "finish"}, {}},
        {"<a v=\"\"/>", {"begin", "start a v=", "end a", "finish"}, {}},
        {"<a/>", {"begin", "start a", "end a", "finish"}, {}},
        {"<a><b/></a>", {"begin", "start a", "start b", "end b", "end a", "finish"}, {}},
        {"<a>x<!-- c --></a>", {"begin", "start a", "text [x]", "end a", "finish"}, {}},
        {"<a x=1>",
         {"begin"},
         {", Line: 1, Column: 6 Error in attribute processing",
          ", Line: 1, Column: 7 Error in attribute processing",
          ", Line: 1, Column: 7 missing end tag"}},
        {"<a x \"1\"/>",
         {"begin"},
         {", Line: 1, Column: 6 Error in attribute processing.",
          ", Line: 1, Column: 7 Error in attribute processing.",
          ", Line: 1, Column: 8 Error in attribute processing.",
          ", Line: 1, Column: 9 Error in attribute processing.",
          ", Line: 1, Column: 10 Error in attribute processing.",
          ", Line: 1, Column: 10 missing end tag"}},
        {"<a/ >",
         {"begin", "start a", "end a", "finish"},
         {", Line: 1, Column: 4 Expected > for tag: <a/>"}},
        {"<r><a x=\"1\"/x></r>",
         {"begin", "start r", "start a x=1", "end a", "text [>]", "end r", "finish"},
         {", Line: 1, Column: 13 Expected > for tag: <a/>"}},
        {"<a>t</a><b></b>", {"begin", "start a", "text [t]", "end a", "finish"}, {}},
        {"<a></a>trailing text", {"begin", "start a", "end a", "finish"}, {}},
        {"<a x=\"1\" x=\"2\"/>", {"begin", "start a x=2", "end a", "finish"}, {}},
        {"<r x=\"1\"><b/></r>",
         {"begin", "start r x=1", "start b", "end b", "end r", "finish"},
         {}},
        {"<a>hi</a>", {"begin", "start a", "text [hi]", "end a", "finish"}, {}},
        {"<a>\n  <b c='d'/>\n</a>",
         {"begin", "start a", "text [\n  ]", "start b c=d", "end b", "text [\n]", "end a",
          "finish"},
         {}},
        {"<a>&amp;</a>", {"begin", "start a", "text [&amp;]", "end a", "finish"}, {}},
        {"junk <a/>", {"begin", "start a", "end a", "finish"}, {}},
        {"<!-- c --><a/>", {"begin", "start a", "end a", "finish"}, {}},
        {"<a><!----></a>", {"begin", "start a", "end a", "finish"}, {}},
        {"<a></a >", {"begin", "start a", "end a ", "finish"}, {}},
        {"<a></b>", {"begin", "start a", "end b", "finish"}, {}},
        {"<a><b></a>",
         {"begin", "start a", "start b", "end a"},
         {", Line: 1, Column: 10 missing end tag"}},
        {"<a b></a>", {"begin"}, {", Line: 1, Column: 9 missing end tag"}},
        {"<?xml version=\"1.0\"?><a/>", {"begin"}, {", Line: 1, Column: 25 missing end tag"}},
        {"<a>text at the end", {"begin", "start a"}, {", Line: 1, Column: 18 missing end tag"}},
    };
    for (const Case& c : cases) {
        Outcome outcome = parse(folder, c.input);
        EXPECT_EQ(outcome.calls, c.calls) << c.input;
        // The columns count from 1: in <a x=1> the bare 1 is the sixth character and the > the
        // seventh, and each is reported because a quote was expected.
        EXPECT_EQ(outcome.boxes, c.boxes) << c.input;
    }
}

TEST(XmlReader, LineBreaksOfEveryKindCountTheSame) {
    ScratchFolder folder;
    // Each @ is replaced by the line break under test, so the three inputs differ in nothing else.
    const std::string body = "<a>@@  <b x=1 y='2'></b>@</a>@";
    Outcome reference;
    for (const char* lineBreak : {"\n", "\r\n", "\r"}) {
        std::string input;
        for (char c : body)
            input += c == '@' ? std::string(lineBreak) : std::string(1, c);
        Outcome outcome = parse(folder, input);
        // Stops the test here if there is no box, because the next check indexes the first one and
        // the reference test below relies on a non-empty list.
        ASSERT_FALSE(outcome.boxes.empty());
        EXPECT_EQ(outcome.boxes[0], ", Line: 3, Column: 8 Error in attribute processing")
            << lineBreak[0];
        // The handler sees "\n" whichever break the file used. The value x=2 follows from
        // recovery: after x= the reader rejects 1, the space, y and =, and then takes the quoted 2
        // as the value of x.
        Lines calls = {"begin", "start a",   "text [\n\n  ]", "start b x=2",
                       "end b", "text [\n]", "end a",         "finish"};
        EXPECT_EQ(outcome.calls, calls);
        // The first round, with "\n", becomes the reference that the other two are held against.
        if (reference.boxes.empty()) {
            reference = outcome;
        } else {
            EXPECT_EQ(outcome.boxes, reference.boxes);
            EXPECT_EQ(outcome.calls, reference.calls);
        }
    }
    // LF then CR is two line ends; CR then LF is one.
    EXPECT_EQ(parse(folder, "\n\r<").boxes, Lines{", Line: 3, Column: 1 missing end tag"});
    EXPECT_EQ(parse(folder, "\r\n\r\n<").boxes, Lines{", Line: 3, Column: 1 missing end tag"});
}

TEST(XmlReader, LongValuesSurviveTheReadBuffer) {
    ScratchFolder folder;
    // The lengths are meant to outgrow the reader's buffer, so value and text have to be pieced
    // together across refills.
    std::string value(5000, 'v');
    Outcome outcome = parse(folder, "<a x=\"" + value + "\">" + std::string(3000, 't') + "</a>");
    // Begin, start, text, end and finish make five: the 3000 characters must arrive in one call,
    // not one for each refill.
    ASSERT_EQ(outcome.calls.size(), 5u);
    EXPECT_EQ(outcome.calls[1], "start a x=" + value);
    EXPECT_EQ(outcome.calls[2], "text [" + std::string(3000, 't') + "]");
}

TEST(XmlReader, ReportsMissingHandlersAndFiles) {
    ScratchFolder folder;
    std::string path = folder.file("absent.xml");
    platform::clearShownMessageBoxes();
    // The handler is checked before the file is opened: the path does not exist either, yet the
    // missing handler is the one complaint. Line and column are 0 because nothing was read.
    parseXMLFile(nullptr, String(path.c_str()));
    EXPECT_EQ(files_test::shownTexts(), Lines{path + ", Line: 0, Column: 0 Invalid XMLHandler"});

    platform::clearShownMessageBoxes();
    Recorder recorder;
    recorder.parseFile(String(path.c_str()));
    // Three boxes in a fixed order: the system's reason, the failed open with its path, then the
    // parser's own complaint. They are compared whole, so this text and the messages in the code
    // must change together.
    Lines expected = {std::strerror(ENOENT), "Failed to to open file: " + path,
                      path + ", Line: 0, Column: 0 Invalid bufferedReader"};
    EXPECT_EQ(files_test::shownTexts(), expected);
    // Not even startDocument is called, so a handler can take that call as a sign that the file
    // could be opened.
    EXPECT_TRUE(recorder.calls.empty());

    std::string folderPath = folder.file("levels.xml");
    // On Linux a folder can be opened for reading and fails only when read, so it needs its own
    // check to end in the same three boxes as a missing file.
    std::filesystem::create_directories(folderPath);
    platform::clearShownMessageBoxes();
    recorder.parseFile(String(folderPath.c_str()));
    expected = {std::strerror(EISDIR), "Failed to to open file: " + folderPath,
                folderPath + ", Line: 0, Column: 0 Invalid bufferedReader"};
    EXPECT_EQ(files_test::shownTexts(), expected);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(XmlReader, ErrorMessagesNameTheFileBeingRead) {
    platform::clearShownMessageBoxes();
    Recorder recorder;
    parseXMLFile(&recorder, String("config/one.xml"));  // missing: remembered anyway
    // Drops the boxes about the missing file, leaving just the one raised next.
    platform::clearShownMessageBoxes();
    // The call passes no file name; the message takes it from the latest parse, so the order of
    // these two calls matters.
    reportXMLError(String("custom"), 12, 34);
    EXPECT_EQ(files_test::shownTexts(), Lines{"config/one.xml, Line: 12, Column: 34 custom"});
}

// The result is stricter than reaching endDocument: a tag ending in "/ >" is reported and still
// parsed to the end, yet the answer is false.
TEST(XmlReader, TellsWhetherTheFileWasReadWholeWithoutAnError) {
    ScratchFolder folder;
    const std::string path = folder.file("t.xml");
    struct Case {
        const char* label;
        std::string content;
        bool clean;
    } cases[] = {
        {"whole", "<list>\n  <item a=\"1\"/>\n</list>\n", true},
        {"an empty root", "<list/>", true},
        {"empty", "", false},
        {"cut inside the root", "<list>\n  <item a=\"1\"/>\n", false},
        {"cut inside a value", "<list>\n  <item a=\"1", false},
        {"a value without quotes", "<list>\n  <item a=1/>\n</list>\n", false},
        {"an empty tag not closed", "<list>\n  <item a=\"1\"/ >\n</list>\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        files_test::writeFile(path, c.content);
        platform::clearShownMessageBoxes();
        // A new recorder for each row, so no calls carry over from a damaged file to the next one.
        Recorder recorder;
        EXPECT_EQ(parseXMLFile(&recorder, String(path.c_str())), c.clean);
        // A clean read showed nothing; a damaged one said why.
        EXPECT_EQ(files_test::shownTexts().empty(), c.clean);
    }
    platform::clearShownMessageBoxes();
    // The file from the last row still exists, so the missing handler alone is enough for false.
    EXPECT_FALSE(parseXMLFile(nullptr, String(path.c_str())));
    Recorder recorder;
    // Here the handler is fine and the file is absent, the other way to fail before anything is
    // read.
    EXPECT_FALSE(parseXMLFile(&recorder, String(folder.file("absent.xml").c_str())));
}

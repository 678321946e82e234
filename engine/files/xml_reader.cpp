/*
 * Runs a state machine over a file, byte by byte, and turns it into handler calls. parseXMLFile
 * opens the file, folds line breaks, keeps line and column, and gives each byte to
 * XmlParser::feed, where the current state picks the function that handles it; buffer_ collects
 * the name, value or text in progress. Errors go through reportXMLError, which counts them, keeps
 * the first for lastXMLFault and shows a box; after a syntax error parsing goes on. Success is
 * judged by comparing the error count before and after the read.
 */
#include "engine/files/xml_reader.h"

#include "engine/files/error_box.h"
#include "engine/files/file_access.h"

#include <cstdio>
#include <string>

namespace {

// The file being read, for error messages.
String currentFileName;
// Errors reported on this thread so far: a read that added none was clean.
thread_local long reportedErrors = 0;
// The first error of the last read on this thread, and the read under way.
thread_local std::string firstFault;
// Set when a read ends, so that an error reported between reads is not taken for that read's
// fault.
thread_local bool faultKept = false;
// Points into the running parser, so it has to be null again before that parser is destroyed.
thread_local const int* readingLine = nullptr;

// What the reader expects next. An element with attributes passes through kTagOpen, kStartTagName,
// kInTag and the attribute states, then goes to kText; without a blank after its name it skips
// kInTag.
enum class XmlState {
    kBeforeRoot,
    kText,
    kTagOpen,
    kStartTagName,
    kInTag,
    kAttributeName,
    kBeforeEquals,
    kBeforeValue,
    kValue,
    kEmptyTagEnd,
    kEndTag,
    kComment,
    kDone,
};

// One call's worth of reader state. feed() takes one byte (line breaks
// already folded into '\n') and answers false once reading must stop.
class XmlParser {
public:
    explicit XmlParser(XMLHandler* handler) : handler_(handler) {}
    // A file may end inside a tag whose attributes were never handed over.
    ~XmlParser() { attributes_.clear(); }
    bool feed(char c);
    XmlState state() const { return state_; }
    int line = 1;
    int column = 0;

private:
    void error(const char* message) { reportXMLError(String(message), line, column); }
    // Begins a new name with the byte that revealed it, since feed() does not offer a byte twice.
    void restart(char c) {
        buffer_.setLength(0);
        buffer_.appendChar(c);
    }
    // The buffer becomes the given name and is emptied.
    void takeBuffer(String* name) {
        name->assignString(buffer_);
        buffer_.setLength(0);
    }
    void startElement() {
        handler_->startElement(elementName_, attributes_);
        attributes_.clear();
    }
    // One function per state: what the byte does there.
    void beforeRoot(char c);
    void text(char c);
    void tagOpen(char c);
    void startTagName(char c);
    void inTag(char c);
    void attributeName(char c);
    void beforeEquals(char c);
    void beforeValue(char c);
    void value(char c);
    bool emptyTagEnd(char c);
    void endTag(char c);
    void comment(char c);
    // The start tag is complete: the element opens and text follows.
    void openElement();
    // "/>" closes an element at once; false when that ends the document.
    bool closeEmptyTag();

    XMLHandler* handler_;
    String buffer_;
    String elementName_;
    StringValueMap attributes_;
    String attributeName_;
    char quote_ = '"';
    // Elements opened and not yet closed; one written with "/>" is never counted.
    int depth_ = 0;
    XmlState state_ = XmlState::kBeforeRoot;
};

bool XmlParser::feed(char c) {
    switch (state_) {
        case XmlState::kBeforeRoot:
            beforeRoot(c);
            break;
        case XmlState::kText:
            text(c);
            break;
        case XmlState::kTagOpen:
            tagOpen(c);
            break;
        case XmlState::kStartTagName:
            startTagName(c);
            break;
        case XmlState::kInTag:
            inTag(c);
            break;
        case XmlState::kAttributeName:
            attributeName(c);
            break;
        case XmlState::kBeforeEquals:
            beforeEquals(c);
            break;
        case XmlState::kBeforeValue:
            beforeValue(c);
            break;
        case XmlState::kValue:
            value(c);
            break;
        case XmlState::kEmptyTagEnd:
            return emptyTagEnd(c);
        case XmlState::kEndTag:
            endTag(c);
            break;
        case XmlState::kComment:
            comment(c);
            break;
        // Runs on the first byte after the root's end tag, so nothing behind the root is parsed.
        case XmlState::kDone:
            handler_->endDocument();
            return false;
    }
    return true;
}

// Whatever precedes the first '<' is dropped, a byte order mark included.
void XmlParser::beforeRoot(char c) {
    if (c == '<')
        state_ = XmlState::kTagOpen;
}

// A run of text is handed over whole once the next '<' arrives. Blanks and line breaks between
// tags are text too; only empty runs are left out.
void XmlParser::text(char c) {
    if (c != '<') {
        buffer_.appendChar(c);
        return;
    }
    if (buffer_.length() > 0) {
        handler_->characters(buffer_);
        buffer_.setLength(0);
    }
    state_ = XmlState::kTagOpen;
}

void XmlParser::tagOpen(char c) {
    if (c == '/') {
        state_ = XmlState::kEndTag;
        return;
    }
    // An empty elementName_ tells closeEmptyTag that the name is still in the buffer, so none may
    // remain from an earlier tag.
    elementName_.setLength(0);
    attributes_.clear();
    restart(c);
    state_ = XmlState::kStartTagName;
}

void XmlParser::startTagName(char c) {
    if (c == '>') {
        takeBuffer(&elementName_);
        openElement();
    } else if (c == '/') {
        // The name stays in the buffer here: for <a/> it is closeEmptyTag that moves "a" into
        // elementName_.
        state_ = XmlState::kEmptyTagEnd;
    } else if (c == '-' && buffer_.equals("!-")) {
        // On the second dash of "<!--" the buffer holds "!-". It is not emptied, and comment()
        // goes on appending to it.
        state_ = XmlState::kComment;
    } else if (isSpace(c)) {
        takeBuffer(&elementName_);
        state_ = XmlState::kInTag;
    } else {
        buffer_.appendChar(c);
    }
}

void XmlParser::inTag(char c) {
    if (c == '>') {
        openElement();
    } else if (c == '/') {
        state_ = XmlState::kEmptyTagEnd;
    } else if (!isSpace(c)) {
        restart(c);
        state_ = XmlState::kAttributeName;
    }
}

void XmlParser::attributeName(char c) {
    if (isSpace(c)) {
        takeBuffer(&attributeName_);
        state_ = XmlState::kBeforeEquals;
    } else if (c == '=') {
        takeBuffer(&attributeName_);
        state_ = XmlState::kBeforeValue;
    } else {
        buffer_.appendChar(c);
    }
}

// A byte that is neither '=' nor a blank is reported and skipped; the state holds until the '='
// comes.
void XmlParser::beforeEquals(char c) {
    if (c == '=')
        state_ = XmlState::kBeforeValue;
    else if (!isSpace(c))
        error("Error in attribute processing.");
}

// The opening quote is remembered because only the same one ends the value, so a value in single
// quotes may contain double ones.
void XmlParser::beforeValue(char c) {
    if (c == '"' || c == '\'') {
        quote_ = c;
        state_ = XmlState::kValue;
    } else if (!isSpace(c)) {
        error("Error in attribute processing");
    }
}

// A line break inside a value becomes one blank, even when the file has CR LF, as that pair
// arrives as a single byte. '>' and '/' have no special meaning here.
void XmlParser::value(char c) {
    if (c == quote_) {
        attributes_.put(attributeName_.c_str(), new String(buffer_.c_str()));
        buffer_.setLength(0);
        state_ = XmlState::kInTag;
    } else if (c == ' ' || c == '\n') {
        buffer_.appendChar(' ');
    } else {
        buffer_.appendChar(c);
    }
}

// A wrong byte after the '/' is reported and used up, and the element is closed all the same.
bool XmlParser::emptyTagEnd(char c) {
    if (c != '>') {
        // Before any blank the name is still in the buffer.
        String message("Expected > for tag: <");
        message.appendString(elementName_.length() > 0 ? elementName_ : buffer_);
        message.append("/>");
        reportXMLError(message, line, column);
    }
    return closeEmptyTag();
}

void XmlParser::endTag(char c) {
    if (c != '>') {
        buffer_.appendChar(c);
        return;
    }
    String name;
    takeBuffer(&name);
    --depth_;
    // For <a><b></b></a> the depth goes 1, 2, 1, 0, and only the last step, the root's end tag,
    // leads to kDone.
    state_ = depth_ == 0 ? XmlState::kDone : XmlState::kText;
    handler_->endElement(name);
}

// The closing dashes are found in the buffer: "<!--x-->" has built it up to "!-x--" when the '>'
// arrives. Its content goes to no handler call.
void XmlParser::comment(char c) {
    if (c == '>' && buffer_.endsWith("--")) {
        buffer_.setLength(0);
        state_ = XmlState::kText;
    } else {
        buffer_.appendChar(c);
    }
}

void XmlParser::openElement() {
    ++depth_;
    startElement();
    elementName_.setLength(0);
    state_ = XmlState::kText;
}

// Gives the handler a start and an end for one tag without touching depth_. A depth of 0 therefore
// means that the tag was the root itself, and the document ends at once.
bool XmlParser::closeEmptyTag() {
    if (elementName_.length() == 0)
        elementName_.assignString(buffer_);
    startElement();
    handler_->endElement(elementName_);
    if (depth_ == 0) {
        handler_->endDocument();
        return false;
    }
    buffer_.setLength(0);
    attributes_.clear();
    elementName_.setLength(0);
    state_ = XmlState::kText;
    return true;
}

}  // namespace

XMLHandler::~XMLHandler() = default;
void XMLHandler::startElement(const String&, StringMap&) {}
void XMLHandler::endElement(const String&) {}
void XMLHandler::startDocument() {}
void XMLHandler::endDocument() {}
void XMLHandler::characters(const String&) {}

void XMLHandler::parseFile(const String& fileName) {
    parseXMLFile(this, fileName);
}

namespace {

// Marks the read under way on this thread for as long as it lives.
class ReadUnderWay {
public:
    explicit ReadUnderWay(const int* line) {
        firstFault.clear();
        faultKept = false;
        readingLine = line;
    }
    ~ReadUnderWay() {
        readingLine = nullptr;
        faultKept = true;
    }
    ReadUnderWay(const ReadUnderWay&) = delete;
    ReadUnderWay& operator=(const ReadUnderWay&) = delete;
};

}  // namespace

bool parseXMLFile(XMLHandler* handler, const String& fileName) {
    currentFileName.assignString(fileName);
    const long errorsBefore = reportedErrors;
    XmlParser parser(handler);
    // Declared after the parser so that it is destroyed first, and made before the checks below so
    // that a file that fails to open still leaves its fault for lastXMLFault.
    const ReadUnderWay underWay(&parser.line);
    if (!handler) {
        reportXMLError(String("Invalid XMLHandler"), 0, 0);
        return false;
    }
    BufferedReader reader(fileName);
    if (!reader.isOpen()) {
        reportXMLError(String("Invalid bufferedReader"), 0, 0);
        return false;
    }
    handler->startDocument();
    bool afterCarriageReturn = false;
    char c = 0;
    while (reader.readChar(&c)) {
        // LF, CR LF and a lone CR each end one line; the machine sees LF.
        bool carriageReturn = c == '\r';
        // This line break was already counted at its CR: a, CR, LF, b reach the parser as a, '\n',
        // b, and the line goes up by one.
        if (c == '\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = carriageReturn;
        if (c == '\n' || carriageReturn) {
            ++parser.line;
            // The first byte of the new line then becomes column 1.
            parser.column = 0;
            c = '\n';
        } else {
            ++parser.column;
        }
        if (!parser.feed(c))
            return reportedErrors == errorsBefore;
    }
    // The file ended exactly at the root's end tag, so feed() had no further byte on which to call
    // endDocument.
    if (parser.state() == XmlState::kDone) {
        handler->endDocument();
    } else {
        // Any other state at the end of the file lands here, even that of an empty file, which
        // never left kBeforeRoot.
        reportXMLError(String("missing end tag"), parser.line, parser.column);
    }
    return reportedErrors == errorsBefore;
}

std::string lastXMLFault() {
    return firstFault;
}

bool xmlReadingAt(std::string* fileName, int* line) {
    if (!readingLine)
        return false;
    *fileName = currentFileName.c_str();
    *line = *readingLine;
    return true;
}

const char* xmlFileBeingRead() {
    return currentFileName.c_str();
}

// The count goes up on every call, since parseXMLFile judges success by it; a handler that calls
// this during a read thus makes that read return false.
void reportXMLError(const String& message, int line, int column) {
    ++reportedErrors;
    // Line 0: the file could not be opened at all.
    if (!faultKept && firstFault.empty())
        firstFault = line == 0 ? std::string("it cannot be opened")
                               : "line " + std::to_string(line) + ", column " +
                                     std::to_string(column) + ": " + message.c_str();
    // Two 32-bit numbers of at most 11 characters each bring the text to 41 bytes and a
    // terminator, well within this.
    char position[64];
    std::snprintf(position, sizeof position, ", Line: %d, Column: %d ", line, column);
    String text(currentFileName.c_str());
    text.append(position);
    text.appendString(message);
    showErrorString(text);
}

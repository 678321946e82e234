#include "engine/files/xml_reader.h"

#include "engine/files/file_access.h"

#include <cstdio>

namespace {

// The file being read, for error messages.
String currentFileName;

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
    bool emptyTagEnd();

    XMLHandler* handler_;
    String buffer_;
    String elementName_;
    StringValueMap attributes_;
    String attributeName_;
    char quote_ = '"';
    int depth_ = 0;
    XmlState state_ = XmlState::kBeforeRoot;
};

bool XmlParser::emptyTagEnd() {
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

bool XmlParser::feed(char c) {
    switch (state_) {
        case XmlState::kBeforeRoot:
            if (c == '<')
                state_ = XmlState::kTagOpen;
            break;
        case XmlState::kText:
            if (c == '<') {
                if (buffer_.length() > 0) {
                    handler_->characters(buffer_);
                    buffer_.setLength(0);
                }
                state_ = XmlState::kTagOpen;
            } else {
                buffer_.appendChar(c);
            }
            break;
        case XmlState::kTagOpen:
            if (c == '/') {
                state_ = XmlState::kEndTag;
            } else {
                elementName_.setLength(0);
                attributes_.clear();
                restart(c);
                state_ = XmlState::kStartTagName;
            }
            break;
        case XmlState::kStartTagName:
            if (c == '>') {
                takeBuffer(&elementName_);
                ++depth_;
                startElement();
                elementName_.setLength(0);
                state_ = XmlState::kText;
            } else if (c == '/') {
                state_ = XmlState::kEmptyTagEnd;
            } else if (c == '-' && buffer_.equals("!-")) {
                state_ = XmlState::kComment;
            } else if (isSpace(c)) {
                takeBuffer(&elementName_);
                state_ = XmlState::kInTag;
            } else {
                buffer_.appendChar(c);
            }
            break;
        case XmlState::kInTag:
            if (c == '>') {
                ++depth_;
                startElement();
                elementName_.setLength(0);
                state_ = XmlState::kText;
            } else if (c == '/') {
                state_ = XmlState::kEmptyTagEnd;
            } else if (!isSpace(c)) {
                restart(c);
                state_ = XmlState::kAttributeName;
            }
            break;
        case XmlState::kAttributeName:
            if (isSpace(c)) {
                takeBuffer(&attributeName_);
                state_ = XmlState::kBeforeEquals;
            } else if (c == '=') {
                takeBuffer(&attributeName_);
                state_ = XmlState::kBeforeValue;
            } else {
                buffer_.appendChar(c);
            }
            break;
        case XmlState::kBeforeEquals:
            if (c == '=') {
                state_ = XmlState::kBeforeValue;
            } else if (!isSpace(c)) {
                error("Error in attribute processing.");
            }
            break;
        case XmlState::kBeforeValue:
            if (c == '"' || c == '\'') {
                quote_ = c;
                state_ = XmlState::kValue;
            } else if (!isSpace(c)) {
                error("Error in attribute processing");
            }
            break;
        case XmlState::kValue:
            if (c == quote_) {
                attributes_.put(attributeName_.c_str(), new String(buffer_.c_str()));
                buffer_.setLength(0);
                state_ = XmlState::kInTag;
            } else if (c == ' ' || c == '\n') {
                buffer_.appendChar(' ');
            } else {
                buffer_.appendChar(c);
            }
            break;
        case XmlState::kEmptyTagEnd:
            if (c != '>') {
                // Before any blank the name is still in the buffer.
                String message("Expected > for tag: <");
                message.appendString(elementName_.length() > 0 ? elementName_ : buffer_);
                message.append("/>");
                reportXMLError(message, line, column);
            }
            return emptyTagEnd();
        case XmlState::kEndTag:
            if (c == '>') {
                String name;
                takeBuffer(&name);
                --depth_;
                state_ = depth_ == 0 ? XmlState::kDone : XmlState::kText;
                handler_->endElement(name);
            } else {
                buffer_.appendChar(c);
            }
            break;
        case XmlState::kComment:
            if (c == '>' && buffer_.endsWith("--")) {
                buffer_.setLength(0);
                state_ = XmlState::kText;
            } else {
                buffer_.appendChar(c);
            }
            break;
        case XmlState::kDone:
            handler_->endDocument();
            return false;
    }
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

void parseXMLFile(XMLHandler* handler, const String& fileName) {
    currentFileName.assignString(fileName);
    if (!handler) {
        reportXMLError(String("Invalid XMLHandler"), 0, 0);
        return;
    }
    BufferedReader reader(fileName);
    if (!reader.isOpen()) {
        reportXMLError(String("Invalid bufferedReader"), 0, 0);
        return;
    }
    handler->startDocument();
    XmlParser parser(handler);
    bool afterCarriageReturn = false;
    char c = 0;
    while (reader.readChar(&c)) {
        // LF, CR LF and a lone CR each end one line; the machine sees LF.
        bool carriageReturn = c == '\r';
        if (c == '\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
            continue;
        }
        afterCarriageReturn = carriageReturn;
        if (c == '\n' || carriageReturn) {
            ++parser.line;
            parser.column = 0;
            c = '\n';
        } else {
            ++parser.column;
        }
        if (!parser.feed(c))
            return;
    }
    if (parser.state() == XmlState::kDone) {
        handler->endDocument();
    } else {
        reportXMLError(String("missing end tag"), parser.line, parser.column);
    }
}

void reportXMLError(const String& message, int line, int column) {
    char position[64];
    std::snprintf(position, sizeof position, ", Line: %d, Column: %d ", line, column);
    String text(currentFileName.c_str());
    text.append(position);
    text.appendString(message);
    showErrorString(text);
}

#pragma once
// The small event-driven XML reader under every configuration file: it reads
// a file byte by byte and calls an XMLHandler for tags and text runs.

#include "engine/core/string.h"
#include "engine/core/string_map.h"

#include <string>

// Receives the reader's events. Every operation does nothing here; handlers
// override what they need. The attribute map belongs to the reader and is
// emptied as soon as startElement returns, so a handler copies what it keeps.
class XMLHandler {
public:
    virtual ~XMLHandler();
    virtual void startElement(const String& name, StringMap& attributes);
    virtual void endElement(const String& name);
    virtual void startDocument();
    virtual void endDocument();
    virtual void characters(const String& text);

    // Reads the file with this handler (same as parseXMLFile(this, fileName)).
    void parseFile(const String& fileName);
};

// Reads the whole file and drives the handler; errors are shown in error
// boxes as they are met and reading goes on. True when the file was read to
// the end of its document with no error.
bool parseXMLFile(XMLHandler* handler, const String& fileName);

// Where the last parseXMLFile on this thread first went wrong, as "line
// <line>, column <column>: <message>"; empty when it read its file whole.
std::string lastXMLFault();

// The file parseXMLFile is reading on this thread and the line it has
// reached; false between reads.
bool xmlReadingAt(std::string* fileName, int* line);

// The file parseXMLFile is reading (or read last); "" before any.
const char* xmlFileBeingRead();

// Shows "<file>, Line: <line>, Column: <column> <message>" in an error box,
// the file being the one parseXMLFile is reading (or read last).
void reportXMLError(const String& message, int line, int column);

#pragma once

// The XML tokenizer of the reader held against expat, a conforming parser: both read the same
// document and give the same tokens, or both refuse it. Used by the reader's tests over a table
// of documents and by the fuzzer over generated ones.

#include "workbook/Utf8Decoder.h"
#include "workbook/XmlPart.h"

#include <expat.h>

#include <string>
#include <string_view>
#include <vector>

namespace pg::workbook::reference {

struct Outcome
{
    bool accepted = false;
    bool dtd = false; // refused for a document type declaration
    // "<name attr=value ..." , "</name", "#text"; text pieces in a row are joined.
    std::vector<std::string> tokens;
};

inline std::string_view withoutPrefix(const char* name)
{
    const std::string_view n(name);
    const size_t colon = n.rfind(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

inline void addText(Outcome& outcome, std::string_view text)
{
    if (!outcome.tokens.empty() && outcome.tokens.back().starts_with('#'))
        outcome.tokens.back().append(text);
    else
        outcome.tokens.push_back("#" + std::string(text));
}

struct ExpatState
{
    XML_Parser parser = nullptr;
    Outcome outcome;
};

inline Outcome expatTokens(std::string_view document)
{
    ExpatState state;
    // The reader's own rule, as before expat sees anything: text is strict UTF-8.
    Utf8Decoder utf8;
    if (!utf8.validate(QByteArrayView(document.data(), qsizetype(document.size()))) || !utf8.complete())
        return state.outcome;
    state.parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(
        state.parser,
        [](void* self, const char* name, const char** attributes) {
            auto* s = static_cast<ExpatState*>(self);
            std::string token = "<" + std::string(withoutPrefix(name));
            for (const char** a = attributes; *a; a += 2) {
                const std::string_view qualified(a[0]);
                if (qualified.starts_with("xmlns") && (qualified.size() == 5 || qualified[5] == ':'))
                    continue;
                token += " " + std::string(withoutPrefix(a[0])) + "=" + a[1];
            }
            s->outcome.tokens.push_back(token);
        },
        [](void* self, const char* name) {
            static_cast<ExpatState*>(self)->outcome.tokens.push_back("</" + std::string(withoutPrefix(name)));
        });
    XML_SetCharacterDataHandler(state.parser, [](void* self, const char* data, int size) {
        addText(static_cast<ExpatState*>(self)->outcome, std::string_view(data, size_t(size)));
    });
    XML_SetStartDoctypeDeclHandler(state.parser, [](void* self, const char*, const char*, const char*, int) {
        auto* s = static_cast<ExpatState*>(self);
        s->outcome.dtd = true;
        XML_StopParser(s->parser, XML_FALSE);
    });
    XML_SetEntityDeclHandler(state.parser,
        [](void* self, const char*, int, const char*, int, const char*, const char*, const char*, const char*) {
            XML_StopParser(static_cast<ExpatState*>(self)->parser, XML_FALSE);
        });
    XML_SetParamEntityParsing(state.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    const bool ok = XML_Parse(state.parser, document.data(), int(document.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(state.parser);
    state.outcome.accepted = ok && !state.outcome.dtd;
    if (!state.outcome.accepted)
        state.outcome.tokens.clear();
    return state.outcome;
}

inline Outcome partTokens(std::string_view document, qsizetype chunkBytes)
{
    Outcome outcome;
    XmlPart part;
    part.openData(QByteArrayView(document.data(), qsizetype(document.size())), chunkBytes);
    for (;;) {
        switch (part.next()) {
        case XmlToken::StartElement: {
            std::string token = "<" + std::string(part.name());
            for (qsizetype i = 0; i < part.attributeCount(); ++i)
                token += " " + std::string(part.attributeName(i)) + "=" + std::string(part.attributeValue(i));
            outcome.tokens.push_back(token);
            break;
        }
        case XmlToken::EndElement:
            outcome.tokens.push_back("</" + std::string(part.name()));
            break;
        case XmlToken::Characters:
            addText(outcome, part.text());
            break;
        case XmlToken::EndDocument:
            outcome.accepted = true;
            return outcome;
        case XmlToken::Invalid:
            outcome.dtd = part.fault() == Fault::Dtd;
            outcome.tokens.clear();
            return outcome;
        }
    }
}

// Empty when the reader and expat agree on the document read `chunkBytes` at a time; otherwise
// what differs. Past ASCII the reader takes any character in a name, which expat checks one by
// one: there only expat's refusal may stand alone.
inline std::string difference(std::string_view document, qsizetype chunkBytes)
{
    const Outcome expected = expatTokens(document);
    const Outcome actual = partTokens(document, chunkBytes);
    if (expected.accepted && !actual.accepted)
        return "expat reads it, the reader refuses it";
    if (!expected.accepted && actual.accepted) {
        const bool ascii = std::all_of(document.begin(), document.end(), [](char c) { return (c & 0x80) == 0; });
        return ascii ? "the reader reads what expat refuses" : std::string();
    }
    if (expected.dtd && !actual.dtd)
        return "a document type declaration refused for another reason";
    if (expected.tokens != actual.tokens) {
        std::string text = "tokens differ:\n expat:";
        for (const std::string& t : expected.tokens)
            text += " [" + t + "]";
        text += "\n reader:";
        for (const std::string& t : actual.tokens)
            text += " [" + t + "]";
        return text;
    }
    return {};
}

// The root's children and what follows them as the part gives them, each child past its start
// read on to its end: by skipElement, or token by token. Both ways must give the same.
inline Outcome skippedTokens(std::string_view document, qsizetype chunkBytes, bool bySkip)
{
    Outcome outcome;
    XmlPart part;
    part.openData(QByteArrayView(document.data(), qsizetype(document.size())), chunkBytes);
    int depth = 0;
    for (;;) {
        switch (part.next()) {
        case XmlToken::StartElement:
            outcome.tokens.push_back("<" + std::string(part.name()));
            if (depth++ == 0)
                break;
            --depth;
            if (bySkip) {
                if (!part.skipElement())
                    return {};
            } else {
                for (int inside = 1; inside > 0;) {
                    const XmlToken token = part.next();
                    if (token == XmlToken::Invalid || token == XmlToken::EndDocument)
                        return {};
                    inside += token == XmlToken::StartElement ? 1 : token == XmlToken::EndElement ? -1 : 0;
                }
            }
            outcome.tokens.push_back("</" + std::string(part.name()));
            break;
        case XmlToken::EndElement:
            --depth;
            outcome.tokens.push_back("</" + std::string(part.name()));
            break;
        case XmlToken::Characters:
            addText(outcome, part.text());
            break;
        case XmlToken::EndDocument:
            outcome.accepted = true;
            return outcome;
        case XmlToken::Invalid:
            return {};
        }
    }
}

// Empty when skipping the root's children with skipElement reads the document as reading their
// tokens one by one does; otherwise what differs.
inline std::string skipDifference(std::string_view document, qsizetype chunkBytes)
{
    const Outcome tokens = skippedTokens(document, chunkBytes, false);
    const Outcome skipped = skippedTokens(document, chunkBytes, true);
    if (tokens.accepted != skipped.accepted)
        return skipped.accepted ? "skipped, what its tokens refuse" : "refused when skipped, read by its tokens";
    if (tokens.tokens != skipped.tokens)
        return "skipping gives other tokens";
    return {};
}

} // namespace pg::workbook::reference

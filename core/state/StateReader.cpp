/*
 * Screens stored parameter state before JUCE decodes it, then fills its gaps. A binary blob is
 * first walked by a checker that keeps nothing but its position, and only a blob that passes
 * reaches the ValueTree reader. A preset file goes through status, folder and size checks and a
 * text scan before the XML parser sees it. Both paths end in the same type test and report failure
 * as an invalid tree or null. completeParameters is a separate later step that edits a valid tree
 * in place.
 */
#include "core/state/StateReader.h"

#include "core/platform/FileSafety.h"

namespace StateReader
{
namespace
{
// Depth 32 is still accepted and 33 is refused, which bounds the recursion and so the stack. In
// the binary walk, trees and array values share one count.
constexpr int maximumDepth = 32;

// Walks the binary value-tree format with every count checked against the bytes left.
class BinaryTreeChecker
{
public:
    BinaryTreeChecker (const void* data, size_t size) : bytes (static_cast<const uint8_t*> (data)), end (size) {}

    bool checkWholeTree() { return checkTree (0); }

private:
    size_t remaining() const { return end - position; }

    bool readByte (uint8_t& value)
    {
        if (position >= end)
            return false;
        value = bytes[position++];
        return true;
    }

    // Compares with what is left instead of adding first, because position + count could overflow.
    bool skip (size_t count)
    {
        if (count > remaining())
            return false;
        position += count;
        return true;
    }

    // A size byte, then that many magnitude bytes, lowest first; the size byte's top bit is the
    // sign. 02 2C 01 gives 0x2C + 0x01 * 256 = 300, and 81 05 gives -5.
    bool readCompressedInt (int& value)
    {
        uint8_t sizeByte = 0;
        if (! readByte (sizeByte))
            return false;
        if (sizeByte == 0)
        {
            value = 0;
            return true;
        }
        const auto numBytes = (size_t) (sizeByte & 0x7f);
        if (numBytes > 4 || numBytes > remaining())
            return false;
        uint32_t number = 0;
        for (size_t i = 0; i < numBytes; ++i)
            number |= (uint32_t) bytes[position + i] << (8 * i);
        position += numBytes;
        // A magnitude above the int range is refused, so neither the cast nor the negation below
        // can overflow.
        if (number > (uint32_t) std::numeric_limits<int>::max())
            return false;
        value = (sizeByte & 0x80) != 0 ? -(int) number : (int) number;
        return true;
    }

    // A zero-terminated string; false when it runs past the end.
    bool readString (bool& isEmpty)
    {
        const auto start = position;
        while (position < end && bytes[position] != 0)
            ++position;
        if (position >= end)
            return false;
        isEmpty = position == start;
        const auto* text = reinterpret_cast<const char*> (bytes + start);
        if (! isEmpty && ! juce::CharPointer_UTF8::isValidString (text, (int) (position - start)))
            return false;
        ++position;
        return true;
    }

    // The declared size counts the marker byte, so a 4-byte int declares 5. Size 0 is an empty
    // value without a marker.
    bool checkVar (int depth)
    {
        if (depth > maximumDepth)
            return false;
        int numBytes = 0;
        if (! readCompressedInt (numBytes) || numBytes < 0)
            return false;
        if (numBytes == 0)
            return true;
        if ((size_t) numBytes > remaining())
            return false;

        const auto payloadEnd = position + (size_t) numBytes;
        uint8_t marker = 0;
        readByte (marker);

        // The payload sizes the framework's reader assumes for each marker; data whose
        // declared size disagrees would make that reader lose its place.
        enum : uint8_t { intMarker = 1, trueMarker, falseMarker, doubleMarker, stringMarker, int64Marker,
                         arrayMarker, binaryMarker };
        switch (marker)
        {
            case intMarker:
                return numBytes == 5 && skip (4);
            case trueMarker:
            case falseMarker:
                return numBytes == 1;
            case doubleMarker:
            case int64Marker:
                return numBytes == 9 && skip (8);
            case stringMarker:
                if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (bytes + position),
                                                             (int) (payloadEnd - position)))
                    return false;
                position = payloadEnd;
                return true;
            case arrayMarker:
            {
                int count = 0;
                // Each element takes at least its one size byte, so a count above the bytes left
                // is false and is refused before the loop.
                if (! readCompressedInt (count) || count < 0 || (size_t) count > remaining())
                    return false;
                for (int i = 0; i < count; ++i)
                    if (! checkVar (depth + 1))
                        return false;
                // Elements check themselves against the whole buffer, not against this array, so
                // their end must match the declared end here.
                return position == payloadEnd;
            }
            // Binary data and unknown markers are passed over by their declared size, without a
            // look at the contents.
            case binaryMarker:
            default:
                position = payloadEnd;
                return true;
        }
    }

    bool checkTree (int depth)
    {
        if (depth > maximumDepth)
            return false;
        bool emptyType = false;
        if (! readString (emptyType) || emptyType)
            return false;

        int numProperties = 0;
        // A property needs a name, its terminator and a value, so more than one per two bytes left
        // is impossible.
        if (! readCompressedInt (numProperties) || numProperties < 0 || (size_t) numProperties > remaining() / 2)
            return false;
        for (int i = 0; i < numProperties; ++i)
        {
            bool emptyName = false;
            if (! readString (emptyName) || emptyName || ! checkVar (depth + 1))
                return false;
        }

        int numChildren = 0;
        if (! readCompressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > remaining() / 2)
            return false;
        for (int i = 0; i < numChildren; ++i)
            if (! checkTree (depth + 1))
                return false;
        return true;
    }

    const uint8_t* bytes;
    size_t end;
    size_t position = 0;
};

// A rough element-depth scan; our files are flat, deeper nesting is refused.
bool hasShallowNesting (const juce::String& text)
{
    int depth = 0;
    // An element holding one self-closed child takes the depth through 1, 2, 1, 0. Reading p[1]
    // stays inside the string, since p[0] is not the terminator.
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        if (p[0] == '/' && p[1] == '>')
            --depth;
        if (p[0] != '<')
            continue;
        if (p[1] == '/')
            --depth;
        else if (p[1] != '?' && p[1] != '!' && ++depth > maximumDepth)
            return false;
    }
    return true;
}
} // namespace

bool isWellFormedBinaryTree (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;
    return BinaryTreeChecker (data, numBytes).checkWholeTree();
}

juce::ValueTree readBinaryState (const void* data, int sizeInBytes)
{
    // Sizes of zero or less are refused first, as a negative int would turn into a huge size_t.
    if (sizeInBytes <= 0 || ! isWellFormedBinaryTree (data, (size_t) sizeInBytes))
        return {};
    auto tree = juce::ValueTree::readFromData (data, (size_t) sizeInBytes);
    if (! tree.hasType ("parameters"))
        return {};
    return tree;
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! FileSafety::readRegularFile (file, maximumPresetBytes, bytes))
        return nullptr;
    // The stream reads the block in place, so bytes must outlive it. The scans below and the
    // parser all work on this one decoded text.
    const auto text = juce::MemoryInputStream (bytes, false).readEntireStreamAsString();
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY") || ! hasShallowNesting (text))
        return nullptr;
    // Parsed from text, so the parser has no file to resolve external references against.
    return juce::XmlDocument (text).getDocumentElement();
}

juce::ValueTree treeFromPresetXml (const juce::XmlElement& xml)
{
    auto tree = juce::ValueTree::fromXml (xml);
    if (! tree.hasType ("parameters"))
        return {};
    return tree;
}

// The tree must be valid. Children whose id matches no parameter stay as they are, and the null
// undo manager keeps these edits out of any undo history.
void completeParameters (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts)
{
    for (auto* parameter : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto& id = ranged->getParameterID();
        auto child = tree.getChildWithProperty ("id", id);
        if (! child.isValid())
        {
            child = juce::ValueTree ("PARAM");
            child.setProperty ("id", id, nullptr);
            // The default is normalised while the tree stores real units: 0.5 in a linear range of
            // -60 to 0 is stored as -30.
            child.setProperty ("value", ranged->convertFrom0to1 (ranged->getDefaultValue()), nullptr);
            tree.appendChild (child, nullptr);
            continue;
        }
        // An absent value property reads as NaN, so it takes the same path as a stored NaN or
        // infinity.
        const auto value = (double) child.getProperty ("value", std::numeric_limits<double>::quiet_NaN());
        if (! std::isfinite (value))
            child.setProperty ("value", ranged->convertFrom0to1 (ranged->getValue()), nullptr);
    }
}
juce::ValueTree readPresetTree (const juce::File& file, const juce::File& folder)
{
    const auto status = FileSafety::statusOf (file, true);
    if (status.kind != FileSafety::Kind::regular || status.size > maximumPresetBytes
        || ! FileSafety::liesWithin (file, folder))
        return {};
    const auto xml = readPresetXml (file);
    return xml != nullptr ? treeFromPresetXml (*xml) : juce::ValueTree();
}
} // namespace StateReader

/*
 * Tests the text writer of cStream through Written, which runs a lambda against a fresh writing
 * cMemoryStream and returns the resulting bytes as a std::string. The cases check the
 * one-tag-per-line layout, the "_" prefix on tag names, indentation deeper than one 16-space run,
 * plain versus escaped UTF-8 string attributes, and the write-mode check.
 */
#include "engine/core/io/memory_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// EXPECT rather than ASSERT, so a failed Open still lets the lambda run and the comparison report
// the output; Close comes before the bytes are read.
std::string Written(const std::function<void(cStream&)>& write)
{
    cMemoryStream stream;
    EXPECT_TRUE(stream.Open(StreamWrite));
    write(stream);
    stream.Close();
    const cByteArray& bytes = stream.GetBytes();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
}

}  // namespace

TEST(TextWriter, WritesOneTagPerLine)
{
    struct Case {
        const char* what;
        std::function<void(cStream&)> write;
        std::string expected;
    } cases[] = {
        {"an element without children closes with />",
         [](cStream& s) { s.BeginElement("Object"); s.EndElement("Object"); },
         "<Object/>\n"},
        {"a child closes its parent's start tag and is indented one space",
         [](cStream& s) {
             s.BeginElement("root");
             // The attribute goes onto the start tag while it is still open; only the child's
             // BeginElement writes its ">\n".
             s.WriteAttributeU32("version", 3);
             s.BeginElement("child");
             // The largest u32 is written in full decimal.
             s.WriteAttributeU32("id", 4294967295u);
             s.EndElement("child");
             s.EndElement("root");
         },
         "<root version=\"3\">\n <child id=\"4294967295\"/>\n</root>\n"},
        {"names starting with a digit or _ and empty names get a _",
         [](cStream& s) {
             s.BeginElement("list");
             // "1st" becomes "_1st", "_x" becomes "__x" because a leading "_" also gets a prefix,
             // and "" becomes "_".
             s.BeginElement("1st"); s.EndElement("1st");
             s.BeginElement("_x"); s.EndElement("_x");
             s.BeginElement(""); s.EndElement("");
             s.EndElement("list");
         },
         "<list>\n <_1st/>\n <__x/>\n <_/>\n</list>\n"},
        {"an end tag with the prefix",
         [](cStream& s) {
             // The end tag carries the same prefix: "</_9>".
             s.BeginElement("9");
             s.BeginElement("a"); s.EndElement("a");
             s.EndElement("9");
         },
         "<_9>\n <a/>\n</_9>\n"},
        {"attribute names are written unchanged",
         [](cStream& s) { s.BeginElement("e"); s.WriteAttributeU32("1a", 0); s.EndElement("e"); },
         "<e 1a=\"0\"/>\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.write), c.expected) << c.what;
    }
}

TEST(TextWriter, IndentsDeepNestingBeyondSixteenSpaces)
{
    // Depth 20 is deeper than the 16-space run, so WriteIndent writes the deepest lines in two
    // pieces. Line i is indented i spaces; the innermost element closes with "/>", so end tags go
    // from indent 18 back to 0.
    const int depth = 20;
    std::string expected;
    for (int i = 0; i < depth; ++i) {
        expected += std::string(std::size_t(i), ' ') + "<n" + (i + 1 < depth ? ">\n" : "/>\n");
    }
    for (int i = depth - 2; i >= 0; --i) {
        expected += std::string(std::size_t(i), ' ') + "</n>\n";
    }
    EXPECT_EQ(Written([&](cStream& s) {
                  for (int i = 0; i < depth; ++i) {
                      s.BeginElement("n");
                  }
                  for (int i = 0; i < depth; ++i) {
                      s.EndElement("n");
                  }
              }),
              expected);
}

TEST(TextWriter, StringAttributesArePlainOrEscapedUtf8)
{
    struct Case {
        const char* what;
        cStringW value;
        std::string expected;
    } cases[] = {
        {"plain ASCII as it is", cStringW(u"Car 01"), "<e v=\"Car 01\"/>\n"},
        {"empty", cStringW(), "<e v=\"\"/>\n"},
        {"markup characters are escaped", cStringW(u"a<b&\"c\"'>"), "<e v=\"a&lt;b&amp;&quot;c&quot;&apos;&gt;\"/>\n"},
        {"non-ASCII as UTF-8", cStringW(u"\u00e9\u20ac"), "<e v=\"\xC3\xA9\xE2\x82\xAC\"/>\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written([&](cStream& s) {
                      s.BeginElement("e");
                      s.WriteAttributeString("v", c.value);
                      s.EndElement("e");
                  }),
                  c.expected)
            << c.what;
    }
}

TEST(TextWriter, NeedsAWritingStream)
{
    cMemoryStream stream;
    ASSERT_TRUE(stream.Open(StreamRead));
    // WriteAttributeName checks the mode, so the call fails with StreamErrorWrite before anything
    // is written.
    EXPECT_FALSE(stream.WriteAttributeU32("a", 1));
    EXPECT_EQ(stream.GetError(), StreamErrorWrite);
}

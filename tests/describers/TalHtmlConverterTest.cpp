/*
 * Checks TalHtmlConverter, which turns the body of an HTML page into short plain text. The static
 * ConvertText works on a string with a given line limit, while Open or OpenStream followed by
 * Convert reads a file or stream with the limit set by SetMaxLines. Text before the body, scripts,
 * styles, selects and comments vanish; each known tag maps to markers, quotes, breaks, tabs or
 * case changes, and unknown ones are dropped. Input is walked for at most 16383 characters, output
 * is capped at 1024 and cut only between characters, and 8-bit, UTF-8 and UTF-16 pages of either
 * byte order give UTF-8.
 */
#include "describers/TalHtmlConverter.h"

#include "storage/TalException.h"
#include "tests/describers/TestStreams.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

using TALHTMLCONVERTER::TalHtmlConverter;

namespace
{
// The title sits in the head, outside the body, so none of it may appear in the output.
std::string Body(const std::string& inner)
{
    return "<html><head><title>Not shown</title></head><body>" + inner + "</body></html>";
}

// 64 is the largest line limit the converter accepts, so most cases here are never cut by it.
std::string Convert(const std::string& page, std::uint32_t maxLines = 64)
{
    return TalHtmlConverter::ConvertText(page, maxLines);
}
} // namespace

TEST(TalHtmlConverter, HeadingAndParagraphExample)
{
    // h1 gives a break, the upper-cased text and another break; p gives a break and a tab before
    // its text and a break after; &nbsp; becomes a blank.
    EXPECT_EQ(Convert(Body("<h1>Title</h1><p>One&nbsp;two</p>"), 20), "\nTITLE\n\tOne two\n");
}

TEST(TalHtmlConverter, EveryTagRule)
{
    // The first block of cases lists tags that vanish while their text stays; the rest give
    // markers, quotes, backticks, breaks, tabs or case changes. br, hr, img and input write their
    // output at the opening tag only, their closing tags adding nothing.
    const struct
    {
        const char* html;
        const char* text;
    } cases[] = {
        {"x<a href=\"u\">y</a>z", "x[LINK>y<LINK]z"},
        {"x<abbr>y</abbr>z", "x[ABBR>y<ABBR]z"},
        {"x<acronym>y</acronym>z", "x[ACRONYM>y<ACRONYM]z"},
        {"x<address>y</address>z", "x[ADDRESS>y<ADDRESS]z"},
        {"x<applet>y</applet>z", "x[APPLET>y<APPLET]z"},
        {"x<area>y</area>z", "xyz"},
        {"x<bdo dir=rtl>y</bdo>z", "xyz"},
        {"x<col>y</col>z", "xyz"},
        {"x<colgroup>y</colgroup>z", "xyz"},
        {"x<del>y</del>z", "xyz"},
        {"x<fieldset>y</fieldset>z", "xyz"},
        {"x<font size=2>y</font>z", "xyz"},
        {"x<form>y</form>z", "xyz"},
        {"x<i>y</i>z", "xyz"},
        {"x<ins>y</ins>z", "xyz"},
        {"x<label>y</label>z", "xyz"},
        {"x<legend>y</legend>z", "xyz"},
        {"x<map>y</map>z", "xyz"},
        {"x<nobr>y</nobr>z", "xyz"},
        {"x<noframes>y</noframes>z", "xyz"},
        {"x<noscript>y</noscript>z", "xyz"},
        {"x<optgroup>y</optgroup>z", "xyz"},
        {"x<option>y</option>z", "xyz"},
        {"x<s>y</s>z", "xyz"},
        {"x<span class=c>y</span>z", "xyz"},
        {"x<strike>y</strike>z", "xyz"},
        {"x<sub>y</sub>z", "xyz"},
        {"x<sup>y</sup>z", "xyz"},
        {"x<tbody>y</tbody>z", "xyz"},
        {"x<tfoot>y</tfoot>z", "xyz"},
        {"x<thead>y</thead>z", "xyz"},
        {"x<tt>y</tt>z", "xyz"},
        {"x<u>y</u>z", "xyz"},
        {"x<base href=u>y</base>z", "xyz"},
        {"x<basefont>y</basefont>z", "xyz"},
        {"x<link rel=r>y</link>z", "xyz"},
        {"x<param>y</param>z", "xyz"},
        {"x<b>bold</b>z", "xBOLDz"},
        {"x<big>y</big>z", "xYz"},
        {"x<blockquote>y</blockquote>z", "x\"y\"z"},
        {"x<cite>y</cite>z", "x\"y\"z"},
        {"x<q>y</q>z", "x\"y\"z"},
        {"x<br>y</br>z", "x\nyz"},
        {"x<button>y</button>z", "x[y]z"},
        {"x<caption>y</caption>z", "x\t\t[y]\nz"},
        {"x<center>y</center>z", "x\n\t\ty\nz"},
        {"x<code>y</code>z", "x`y`z"},
        {"x<dfn>y</dfn>z", "x`y`z"},
        {"x<em>y</em>z", "x`y`z"},
        {"x<kbd>y</kbd>z", "x`y`z"},
        {"x<pre>y</pre>z", "x`y`z"},
        {"x<samp>y</samp>z", "x`y`z"},
        {"x<var>y</var>z", "x`y`z"},
        {"x<dd>y</dd>z", "x\t\ty\nz"},
        {"x<dir>y</dir>z", "x\ny\nz"},
        {"x<div>y</div>z", "x\ny\nz"},
        {"x<dl>y</dl>z", "x\ny\nz"},
        {"x<menu>y</menu>z", "x\ny\nz"},
        {"x<ol>y</ol>z", "x\ny\nz"},
        {"x<table>y</table>z", "x\ny\nz"},
        {"x<ul>y</ul>z", "x\ny\nz"},
        {"x<dt>y</dt>z", "x\ty\nz"},
        {"x<frame src=f>y</frame>z", "x\t[FRAME>y<FRAME]\nz"},
        {"x<frameset>y</frameset>z", "x\n[FRAMESET>y<FRAMESET]\nz"},
        {"x<h1>y</h1>z", "x\nY\nz"},
        {"x<h2>y</h2>z", "x\nY\nz"},
        {"x<h3>y</h3>z", "x\nY\nz"},
        {"x<h4>y</h4>z", "x\nY\nz"},
        {"x<h5>y</h5>z", "x\nY\nz"},
        {"x<H6>y</H6>z", "x\nY\nz"},
        {"x<hr>y</hr>z", "x\n\t\t______________________________\nyz"},
        {"x<iframe>y</iframe>z", "x\n[IFRAME>y<IFRAME]\nz"},
        {"x<img src=i>y</img>z", "x[IMAGE]yz"},
        {"x<input type=t>y</input>z", "x[INPUT]yz"},
        {"x<li>y</li>z", "x\t* y\nz"},
        {"x<object>y</object>z", "x[OBJECT>y<OBJECT]z"},
        {"x<p>y</p>z", "x\n\ty\nz"},
        {"X<small>SMALL</small>Z", "XsmallZ"},
        {"x<strong>y</strong>z", "x`Y`z"},
        {"x<td>y</td>z", "x\tyz"},
        {"x<textarea>y</textarea>z", "x\n[TEXTAREA>y<TEXTAREA]\nz"},
        {"x<th>y</th>z", "x\tYz"},
        {"x<tr>y</tr>z", "xy\nz"},
        // Names match in any case; tags no rule is for, near misses among
        // them, are dropped.
        {"x<SPAN>y</Span>z", "xyz"},
        {"x<nav>y</nav>z", "xyz"},
        {"x<ax>y</ax >z", "xyz"},
        // Closing tags with blanks or attributes before their ">".
        {"x<a href=u>y</A >z", "x[LINK>y<LINK]z"},
        {"x<H3>y</H3\n>z", "x\nY\nz"},
        {"x<b>y</b class=c>z", "xYz"},
        // The closing forms with exceptions.
        {"x<center>y</center class=c>z", "x\n\t\ty\nz"},
        {"x<cite>y</cite class=c>z", "x\"y\"z"},
        {"x<caption>y</captionfoo>z", "x\t\t[y]\nz"},
        // Self-closing and line-broken tags of XHTML pages are tags too.
        {"x<br/>y<br />z", "x\ny\nz"},
        {"x<p\nclass=c>y", "x\n\ty"},
    };
    // Each case wraps its HTML in Body and expects what the opening and closing tags leave between
    // x and z; with y inside, case rules such as upper-casing in b or lower-casing in small show
    // too.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Convert(Body(c.html)), c.text);
    }
}

TEST(TalHtmlConverter, EveryEntityRule)
{
    // Each reference sits between x and y. Named ones here match in any letter case, numeric ones
    // may be decimal or hexadecimal, and &amp without its ";" is left as typed. 149, 151, 147, 148
    // and 153 give the same text as their counterparts above 8000.
    const struct
    {
        const char* entity;
        const char* text;
    } cases[] = {
        {"&amp;", "&"},      {"&AMP;", "&"},      {"&#38;", "&"},     {"&apos;", "'"},
        {"&rsquo;", "'"},    {"&lsquo;", "'"},    {"&#8216;", "'"},   {"&#8217;", "'"},
        {"&bull;", "*"},     {"&#149;", "*"},     {"&#8226;", "*"},   {"&copy;", "(c)"},
        {"&COPY;", "(c)"},   {"&#169;", "(c)"},   {"&gt;", ">"},      {"&lt;", "<"},
        {"&mdash;", "--"},   {"&#8212;", "--"},   {"&#151;", "--"},   {"&ndash;", "-"},
        {"&minus;", "-"},    {"&#8211;", "-"},    {"&#8722;", "-"},   {"&nbsp;", " "},
        {"&#160;", " "},     {"&quot;", "\""},    {"&rdquo;", "\""},  {"&ldquo;", "\""},
        {"&#8220;", "\""},   {"&#8221;", "\""},   {"&#147;", "\""},   {"&#148;", "\""},
        {"&trade;", "(tm)"}, {"&#8482;", "(tm)"}, {"&#153;", "(tm)"}, {"&eacute;", "\xC3\xA9"},
        {"&#x26;", "&"},     {"&amp", "&amp"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entity);
        EXPECT_EQ(Convert(Body(std::string("x") + c.entity + "y")),
                  std::string("x") + c.text + "y");
    }
}

TEST(TalHtmlConverter, WhatNeverAppears)
{
    // Only text after an opening body tag is kept, whatever its case or attributes, and text after
    // a closing body tag is dropped; without a body tag the result is empty.
    const struct
    {
        const char* page;
        const char* text;
    } cases[] = {
        {"<title>T</title><p>before<BODY class=x>seen</BODY>after", "seen"},
        {"<body\nclass=x>seen", "seen"},
        {"no body tag at all", ""},
        {"<body>a<script type=t>var x = '<b>';</script>b</body>", "ab"},
        {"<body>a<STYLE>p { }</STYLE>b<select><option>o</select>c", "abc"},
        {"<body>a<!-- <p>hidden</p> -->b", "ab"},
        {"<body>a\r\nb\tc\rd", "a b cd"},
        {"<body>a     b", "a b"},
        {"<body><p>a</p", "\n\ta\n"}, // a closing p at the very end of the text
        {"<body><q>a</q", "\"a\""},
        {"<body>a<b>b</b><small>C<B>d</B>E</small>", "aBcDe"},
    };
    // CR is dropped while LF and tab become blanks, as "a\r\nb\tc\rd" giving "a b cd" shows, and
    // runs of blanks fold to one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        // In the last case small lower-cases C and E while the b inside it upper-cases d.
        EXPECT_EQ(Convert(c.page), c.text);
    }
}

TEST(TalHtmlConverter, TidyFoldsBlankRunsAndEmptyLines)
{
    // Consecutive br tags fold into one break and the blanks around them vanish; a page of only
    // breaks gives a single "\n".
    EXPECT_EQ(Convert(Body("a<br><br><br>b")), "a\nb");
    EXPECT_EQ(Convert(Body("a <br> <br>  b")), "a\nb");
    EXPECT_EQ(Convert(Body("<hr>a")), "\n\t\t______________________________\na");
    EXPECT_EQ(Convert(Body("a<center></center>b")), "a\nb"); // LF TAB TAB LF
    EXPECT_EQ(Convert(Body("<br><br>")), "\n");
}

TEST(TalHtmlConverter, LineAndCharacterLimits)
{
    EXPECT_EQ(Convert(Body("<p>a</p><p>b</p><p>c</p>"), 2), "\n\ta");
    EXPECT_EQ(Convert(Body("<p>a</p><p>b</p><p>c</p>"), 64), "\n\ta\n\tb\n\tc\n");
    // 3000 letters are cut to the 1024-character output limit.
    EXPECT_EQ(Convert(Body(std::string(3000, 'v'))), std::string(1024, 'v'));
    // Only the first 16383 characters of the page are walked, all of them text.
    EXPECT_EQ(Convert("<body>" + std::string(16373, ' ') + "latecomer"), " late");
    // 16379 + 6 = 16385: the body tag would end past the walked characters, so no body is found.
    EXPECT_EQ(Convert(std::string(16379, ' ') + "<body>late"), "");
}

TEST(TalHtmlConverter, ManyMarkersBeyondTheOutputBufferStillGiveTheirStart)
{
    std::string page = "<body>";
    // Each hr writes 34 characters (break, two tabs, 30 underscores, break), far more than 1024 in
    // all; the output is cut to exactly 1024 and still starts with the first marker.
    while (page.size() < 16000)
        page += "<hr>";
    const std::string text = Convert(page);
    EXPECT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.substr(0, 34), "\n\t\t______________________________\n");
}

TEST(TalHtmlConverter, FilesIn8BitAndUtf16GiveTheSameText)
{
    TempDir dir;
    // Latin-1 bytes of an 8-bit page pass unchanged; in UTF-16 the same
    // characters give UTF-8.
    const std::string page = Body("<h1>Caf\xE9</h1><p>one &amp; two</p>\r\n<p>three</p>");
    // Upper-casing in the heading touches only ASCII letters: the 0xE9 byte stays as it is, and in
    // the UTF-16 form é stays lower case.
    const std::string expected = "\nCAF\xE9\n\tone & two\n\tthree\n";
    const std::u16string page16 = u"<html><head><title>Not shown</title></head><body>"
                                  u"<h1>Caf\u00E9</h1><p>one &amp; two</p>\r\n<p>three</p>"
                                  u"</body></html>";
    const std::string expected16 = "\nCAF\xC3\xA9\n\tone & two\n\tthree\n";
    ASSERT_EQ(Convert(page), expected);
    const struct
    {
        const char* name;
        std::string bytes;
        std::string text;
    } files[] = {
        {"8-bit", page, expected},
        {"UTF-16 little-endian", Utf16Units(page16, false), expected16},
        {"UTF-16 big-endian", Utf16Units(page16, true), expected16},
        {"UTF-16 with an odd last byte", Utf16Units(page16, false) + "x", expected16},
        {"UTF-16 without a mark", Utf16Units(page16, true, false), expected16},
    };
    // The odd trailing byte of one UTF-16 file is ignored, and a big-endian file without a
    // byte-order mark still gives the UTF-16 text.
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        TalHtmlConverter converter;
        ASSERT_TRUE(converter.Open(dir.Write("page.html", file.bytes).c_str()));
        EXPECT_EQ(std::string(converter.Convert()), file.text);
        EXPECT_EQ(std::string(converter.Convert()), file.text); // again from the start
        // Streams giving 1 and 5 bytes per read must give the same text, so code units and
        // characters split across reads are joined.
        for (const std::int32_t chunk : {1, 5})
        {
            ASSERT_TRUE(converter.OpenStream(ChunkedStream::Make(file.bytes, chunk)));
            EXPECT_EQ(std::string(converter.Convert()), file.text);
        }
    }
}

TEST(TalHtmlConverter, Utf16PagesGiveUtf8InEveryScript)
{
    const struct
    {
        const char* script;
        std::u16string body;
        std::string text;
    } pages[] = {
        {"Greek", u"<h1>Ειδήσεις</h1><p>Καλημέρα&nbsp;κόσμε</p>", "\nΕιδήσεις\n\tΚαλημέρα κόσμε\n"},
        {"Cyrillic", u"<h2>Новости</h2><p>Привет, <b>мир</b></p>", "\nНовости\n\tПривет, мир\n"},
        {"Hebrew", u"<p>שלום <a href=x>עולם</a></p>", "\n\tשלום [LINK>עולם<LINK]\n"},
        {"Japanese", u"<p>日本語の<em>ページ</em>です</p><br>二行目",
         "\n\t日本語の`ページ`です\n二行目"},
        {"outside the BMP", u"<p>\U0001D11E &mdash; \U0001F600</p>",
         "\n\t\U0001D11E -- \U0001F600\n"},
    };
    TempDir dir;
    for (const auto& page : pages)
        for (const bool bigEndian : {false, true})
        {
            SCOPED_TRACE(std::string(page.script) + (bigEndian ? ", big-endian" : ", little"));
            // The title is Greek too and must not appear; headings are not upper-cased outside
            // ASCII, as the Greek and Cyrillic cases show.
            const std::u16string html =
                u"<html><head><title>Τίτλος</title></head><body>" + page.body + u"</body></html>";
            TalHtmlConverter converter;
            ASSERT_TRUE(
                converter.Open(dir.Write("page.html", Utf16Units(html, bigEndian)).c_str()));
            EXPECT_EQ(std::string(converter.Convert()), page.text);
        }
}

TEST(TalHtmlConverter, CharacterLimitNeverSplitsACharacter)
{
    // 3000 ω characters: one UTF-16 code unit each, two UTF-8 bytes each.
    std::u16string greek;
    std::string greekUtf8;
    for (int i = 0; i < 3000; ++i)
        greek += u"ω", greekUtf8 += "ω";
    const struct
    {
        const char* name;
        std::string bytes;
        std::string text;
    } files[] = {
        // UTF-16: 1024 code units, a pair the limit falls inside left out whole.
        {"Greek in UTF-16", Utf16Units(u"<body>" + greek, false), greekUtf8.substr(0, 2048)},
        {"pair at the limit",
         Utf16Units(u"<body>" + std::u16string(1023, u'x') + u"\U0001F600", true),
         std::string(1023, 'x')},
        // UTF-8: 1024 bytes, fewer when the limit falls inside a character.
        {"Greek in UTF-8", "<body>" + greekUtf8, greekUtf8.substr(0, 1024)},
        {"UTF-8 cut after a lead byte", "<body>x" + greekUtf8, "x" + greekUtf8.substr(0, 1022)},
        {"Latin-1 at the limit", "<body>" + std::string(1023, 'x') + "\xE9\xE9",
         std::string(1023, 'x') + "\xE9"},
    };
    // With UTF-16 input the limit counts 1024 code units, so 1024 ω give 2048 UTF-8 bytes, and
    // 1023 x leave one unit, too few for the pair. With 8-bit input it counts bytes: "x" plus 1023
    // Greek bytes ends on a lead byte, which is dropped, leaving 1022; the Latin-1 page keeps its
    // first 0xE9 as byte 1024.
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        TalHtmlConverter converter;
        ASSERT_TRUE(converter.OpenStream(ChunkedStream::Make(file.bytes, 4096)));
        EXPECT_EQ(std::string(converter.Convert()), file.text);
    }
}

TEST(TalHtmlConverter, Utf8PageCutByTheBlockEndsBeforeTheCutCharacter)
{
    // 16383 bytes are walked; the last one here is the first of "é".
    const std::string page = "<body>" + std::string(16376, ' ') + "é and more";
    TalHtmlConverter converter;
    ASSERT_TRUE(converter.OpenStream(ChunkedStream::Make(page, 4096)));
    // "<body>" plus 16376 blanks is 16382 bytes, so byte 16383 is the lead byte of é and is left
    // out; the blanks fold to one.
    EXPECT_EQ(std::string(converter.Convert()), " ");
    // Read as UTF-16 the same page walks 16382 characters: the whole "é".
    std::u16string page16 = u"<body>" + std::u16string(16375, u' ') + u"é and more";
    ASSERT_TRUE(converter.OpenStream(ChunkedStream::Make(Utf16Units(page16, false), 4096)));
    EXPECT_EQ(std::string(converter.Convert()), " é");
}

TEST(TalHtmlConverter, LineLimitTakesOnlyOneToSixtyFour)
{
    TalHtmlConverter converter;
    EXPECT_EQ(converter.GetMaxLines(), 20u);
    // 0 and 65 lie outside 1 to 64 and are ignored, leaving the default of 20.
    converter.SetMaxLines(0);
    converter.SetMaxLines(65);
    EXPECT_EQ(converter.GetMaxLines(), 20u);
    converter.SetMaxLines(2);
    EXPECT_EQ(converter.GetMaxLines(), 2u);

    TempDir dir;
    ASSERT_TRUE(converter.Open(dir.Write("p.htm", Body("<p>a</p><p>b</p><p>c</p>")).c_str()));
    // Convert on an opened file uses the limit from SetMaxLines, here 2, cutting as ConvertText
    // does with 2.
    EXPECT_STREQ(converter.Convert(), "\n\ta");
}

TEST(TalHtmlConverter, ErrorsAndMissingFiles)
{
    TempDir dir;
    TalHtmlConverter converter;
    const struct
    {
        std::function<void()> action;
        const char* message;
    } cases[] = {
        {[&] { converter.Open(nullptr); }, "[TalHtmlConverter::Open] FileName is null"},
        {[&] { converter.Convert(); }, "[TalHtmlConverter::Convert] No file available"},
        {[&]
         {
             // EXPECT_FALSE shows that a missing file is refused without throwing; only the
             // Convert after it throws.
             EXPECT_FALSE(converter.Open(dir.File("missing.html").c_str()));
             converter.Convert();
         },
         "[TalHtmlConverter::Convert] No file available"},
        {[&]
         {
             ASSERT_TRUE(converter.Open(dir.Write("a.html", Body("x")).c_str()));
             converter.Close();
             converter.Convert();
         },
         "[TalHtmlConverter::Convert] No file available"},
        {[&]
         {
             ASSERT_TRUE(converter.OpenStream(ChunkedStream::Make(Body("x"), 8, 16)));
             converter.Convert();
         },
         "[TalFileStream::Read] An error has occured when reading!"},
    };
    // The cases run in order on one converter: before any Open, after a failed Open and after
    // Close, Convert throws; in the last case the stream fails while being read, and its
    // TalFileStream exception comes through unchanged.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        try
        {
            c.action();
            ADD_FAILURE() << "no exception";
        }
        catch (const TalException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(TalHtmlConverter, DecodesEveryCharacterReferenceToUtf8)
{
    const struct
    {
        const char* html;
        const char* text;
    } cases[] = {
        // Named ones of the HTML standard; case matters, the ";" is needed.
        {"&raquo; &para; &Eacute;&eacute;", "\u00BB \u00B6 \u00C9\u00E9"},
        {"&CounterClockwiseContourIntegral;", "\u2233"},
        {"&NotEqualTilde;", "\u2242\u0338"}, // two characters
        {"&eacute &Raquo; &nosuchname; & x", "&eacute &Raquo; &nosuchname; & x"},
        // Numeric ones, decimal and hexadecimal.
        {"&#187;&#xBB;&#XbB;&#x1F600;", "\u00BB\u00BB\u00BB\U0001F600"},
        {"&#00065;", "A"},
        {"&#150;&#128;", "\u2013\u20AC"}, // 128 to 159 are read as Windows-1252
        {"&#0;&#xD800;&#x110000;&#99999999999999999999;", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"&#; &#x; &#65 &#x41x;", "&#; &#x; &#65 &#x41x;"},
        // The table's own texts stay ASCII.
        {"&copy;&#169;&mdash;", "(c)(c)--"},
    };
    // Invalid numbers each give U+FFFD: zero, a lone surrogate, a value above 0x10FFFF and one too
    // long for any integer; references with no digits, no ";" or a stray letter stay as text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Convert(Body(c.html)), c.text);
    }
    // Inside a heading, letters of the text are upper case as the others.
    EXPECT_EQ(Convert(Body("<h1>a&#98;&eacute;</h1>")), "\nAB\u00E9\n");
}

TEST(TalHtmlConverter, DropsMarkupNoRuleIsForAndKeepsPreformattedLines)
{
    const struct
    {
        const char* html;
        const char* text;
    } cases[] = {
        {"<section id=\"abstract\"><h3 class=t>Abstract</H3 ><p>Text.</p></section>",
         "\nABSTRACT\n\tText.\n"},
        {"<article><header>Head</header><main>Main</main></article>", "HeadMain"},
        {"<?php echo 1; ?>x<!DOCTYPE html>y", "xy"},
        {"<pre>line 1\n  line 2\r\nline 3</pre>after\nthe pre",
         "`line 1\nline 2\nline 3`after the pre"},
        {"<PRE class=c>a\nb</PRE >c\nd", "`a\nb`c d"},
    };
    // Unknown elements vanish while their text stays; processing instructions and the doctype
    // vanish whole. Inside pre, line breaks stay, CR LF gives one break and leading blanks of a
    // line go, also when its tags carry attributes or blanks; after pre a line break becomes a
    // blank again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Convert(Body(c.html)), c.text);
    }
    // A "<" that starts no tag, or one without a ">" after it, is text.
    EXPECT_EQ(Convert("<body>a < b, 3<4, x<y"), "a < b, 3<4, x<y");
}

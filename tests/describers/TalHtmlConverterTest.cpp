#include "describers/TalHtmlConverter.h"

#include "storage/TalException.h"
#include "tests/describers/TestStreams.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

using TALHTMLCONVERTER::TalHtmlConverter;

namespace
{
std::string Body(const std::string& inner)
{
    return "<html><head><title>Not shown</title></head><body>" + inner + "</body></html>";
}

std::string Convert(const std::string& page, std::uint32_t maxLines = 64)
{
    return TalHtmlConverter::ConvertText(page, maxLines);
}
} // namespace

TEST(TalHtmlConverter, HeadingAndParagraphExample)
{
    EXPECT_EQ(Convert(Body("<h1>Title</h1><p>One&nbsp;two</p>"), 20), "\nTITLE\n\tOne two\n");
}

TEST(TalHtmlConverter, EveryTagRule)
{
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
        {"x<base href=u>y</base>z", "xy</base>z"},
        {"x<basefont>y</basefont>z", "xy</basefont>z"},
        {"x<link rel=r>y</link>z", "xy</link>z"},
        {"x<param>y</param>z", "xy</param>z"},
        {"x<b>bold</b>z", "xBOLDz"},
        {"x<big>y</big>z", "xYz"},
        {"x<blockquote>y</blockquote>z", "x\"y\"z"},
        {"x<cite>y</cite>z", "x\"y\"z"},
        {"x<q>y</q>z", "x\"y\"z"},
        {"x<br>y</br>z", "x\ny</br>z"},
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
        {"x<hr>y</hr>z", "x\n\t\t______________________________\ny</hr>z"},
        {"x<iframe>y</iframe>z", "x\n[IFRAME>y<IFRAME]\nz"},
        {"x<img src=i>y</img>z", "x[IMAGE]y</img>z"},
        {"x<input type=t>y</input>z", "x[INPUT]y</input>z"},
        {"x<li>y</li>z", "x\t* y\nz"},
        {"x<object>y</object>z", "x[OBJECT>y<OBJECT]z"},
        {"x<p>y</p>z", "x\n\ty\nz"},
        {"X<small>SMALL</small>Z", "XsmallZ"},
        {"x<strong>y</strong>z", "x`Y`z"},
        {"x<td>y</td>z", "x\tyz"},
        {"x<textarea>y</textarea>z", "x\n[TEXTAREA>y<TEXTAREA]\nz"},
        {"x<th>y</th>z", "x\tYz"},
        {"x<tr>y</tr>z", "xy\nz"},
        // Names match in any case; unknown tags and near misses are copied.
        {"x<SPAN>y</Span>z", "xyz"},
        {"x<nav>y</nav>z", "x<nav>y</nav>z"},
        {"x<ax>y</ax >z", "x<ax>y</ax >z"},
        // The closing forms with exceptions.
        {"x<center>y</center class=c>z", "x\n\t\ty\nz"},
        {"x<cite>y</cite class=c>z", "x\"y\"z"},
        {"x<caption>y</captionfoo>z", "x\t\t[y]\nz"},
        // Self-closing and line-broken tags of XHTML pages are tags too.
        {"x<br/>y<br />z", "x\ny\nz"},
        {"x<p\nclass=c>y", "x\n\ty"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Convert(Body(c.html)), c.text);
    }
}

TEST(TalHtmlConverter, EveryEntityRule)
{
    const struct
    {
        const char* entity;
        const char* text;
    } cases[] = {
        {"&amp;", "&"},       {"&AMP;", "&"},      {"&#38;", "&"},     {"&apos;", "'"},
        {"&rsquo;", "'"},     {"&lsquo;", "'"},    {"&#8216;", "'"},   {"&#8217;", "'"},
        {"&bull;", "*"},      {"&#149;", "*"},     {"&#8226;", "*"},   {"&copy;", "(c)"},
        {"&COPY;", "(c)"},    {"&#169;", "(c)"},   {"&gt;", ">"},      {"&lt;", "<"},
        {"&mdash;", "--"},    {"&#8212;", "--"},   {"&#151;", "--"},   {"&ndash;", "-"},
        {"&minus;", "-"},     {"&#8211;", "-"},    {"&#8722;", "-"},   {"&nbsp;", " "},
        {"&#160;", " "},      {"&quot;", "\""},    {"&rdquo;", "\""},  {"&ldquo;", "\""},
        {"&#8220;", "\""},    {"&#8221;", "\""},   {"&#147;", "\""},   {"&#148;", "\""},
        {"&trade;", "(tm)"},  {"&#8482;", "(tm)"}, {"&#153;", "(tm)"}, {"&eacute;", "&eacute;"},
        {"&#x26;", "&#x26;"}, {"&amp", "&amp"},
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
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(Convert(c.page), c.text);
    }
}

TEST(TalHtmlConverter, TidyFoldsBlankRunsAndEmptyLines)
{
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
    EXPECT_EQ(Convert(Body(std::string(3000, 'v'))), std::string(1024, 'v'));
    // Only the first 16383 characters of the page are walked, all of them text.
    EXPECT_EQ(Convert("<body>" + std::string(16373, ' ') + "latecomer"), " late");
    EXPECT_EQ(Convert(std::string(16379, ' ') + "<body>late"), "");
}

TEST(TalHtmlConverter, ManyMarkersBeyondTheOutputBufferStillGiveTheirStart)
{
    std::string page = "<body>";
    while (page.size() < 16000)
        page += "<hr>";
    const std::string text = Convert(page);
    EXPECT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.substr(0, 34), "\n\t\t______________________________\n");
}

TEST(TalHtmlConverter, FilesIn8BitAndUtf16GiveTheSameText)
{
    TempDir dir;
    const std::string page = Body("<h1>Caf\xE9</h1><p>one &amp; two</p>\r\n<p>three</p>");
    const std::string expected = "\nCAF\xE9\n\tone & two\n\tthree\n";
    ASSERT_EQ(Convert(page), expected);
    const struct
    {
        const char* name;
        std::string bytes;
    } files[] = {
        {"8-bit", page},
        {"UTF-16 little-endian", Utf16(page, false)},
        {"UTF-16 big-endian", Utf16(page, true)},
        {"UTF-16 with an odd last byte", Utf16(page, false) + "x"},
    };
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.name);
        TalHtmlConverter converter;
        ASSERT_TRUE(converter.Open(dir.Write("page.html", file.bytes).c_str()));
        EXPECT_EQ(std::string(converter.Convert()), expected);
        EXPECT_EQ(std::string(converter.Convert()), expected); // again from the start
        for (const std::int32_t chunk : {1, 5})
        {
            ASSERT_TRUE(converter.OpenStream(ChunkedStream::Make(file.bytes, chunk)));
            EXPECT_EQ(std::string(converter.Convert()), expected);
        }
    }
}

TEST(TalHtmlConverter, LineLimitTakesOnlyOneToSixtyFour)
{
    TalHtmlConverter converter;
    EXPECT_EQ(converter.GetMaxLines(), 20u);
    converter.SetMaxLines(0);
    converter.SetMaxLines(65);
    EXPECT_EQ(converter.GetMaxLines(), 20u);
    converter.SetMaxLines(2);
    EXPECT_EQ(converter.GetMaxLines(), 2u);

    TempDir dir;
    ASSERT_TRUE(converter.Open(dir.Write("p.htm", Body("<p>a</p><p>b</p><p>c</p>")).c_str()));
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

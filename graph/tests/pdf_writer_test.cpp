// The PDF writers: file structure (offsets, lengths), the drawing operators
// of a scene, label text in the standard fonts, and the raster page.
#include "graph/export/pdf_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>
#include <string>
#include <vector>

namespace graph {
namespace {

struct PdfObject {
    int number = 0;
    std::size_t offset = 0;
};

// Checks the cross-reference table against the file and every stream's
// Length against its data; returns the content of stream objects by number.
::testing::AssertionResult structureIsSound(const std::string& pdf, int objects) {
    if (pdf.rfind("%PDF-1.4\n", 0) != 0) return ::testing::AssertionFailure() << "header";
    std::size_t sx = pdf.rfind("startxref\n");
    if (sx == std::string::npos) return ::testing::AssertionFailure() << "no startxref";
    // The last startxref counts, and stoul stops at the newline behind the digits, so the %%EOF
    // line after them does not matter. The 10 is the length of "startxref\n".
    std::size_t xref = std::stoul(pdf.substr(sx + 10));
    if (pdf.compare(xref, 5, "xref\n") != 0)
        return ::testing::AssertionFailure() << "startxref points elsewhere";
    // The table has one entry more than there are objects, because entry 0 heads the list of free
    // numbers: nine objects give "0 10".
    std::string head = "xref\n0 " + std::to_string(objects + 1) + "\n0000000000 65535 f \n";
    if (pdf.compare(xref, head.size(), head) != 0) return ::testing::AssertionFailure() << "xref head";
    std::size_t at = xref + head.size();
    // An entry is exactly 20 bytes: ten digits of offset, a space, five digits of generation, a
    // space, an n, a space and a newline. The step of 20 rests on that, so the regex insists on
    // the space before the newline.
    for (int n = 1; n <= objects; ++n, at += 20) {
        std::string entry = pdf.substr(at, 20);
        if (!std::regex_match(entry, std::regex("\\d{10} 00000 n \n")))
            return ::testing::AssertionFailure() << "entry " << n << ": " << entry;
        std::size_t offset = std::stoul(entry.substr(0, 10));
        std::string expected = std::to_string(n) + " 0 obj\n";
        if (pdf.compare(offset, expected.size(), expected) != 0)
            return ::testing::AssertionFailure() << "object " << n << " is not at " << offset;
    }
    std::string tail = "trailer\n<< /Size " + std::to_string(objects + 1) + " /Root 1 0 R >>\nstartxref\n" +
                       std::to_string(xref) + "\n%%EOF\n";
    // After the loop `at` stands just behind the last entry. Comparing up to npos takes in the
    // whole rest of the file, so even one byte after %%EOF fails.
    if (pdf.compare(at, std::string::npos, tail) != 0) return ::testing::AssertionFailure() << "trailer";
    // Every stream is exactly as long as it says.
    for (std::size_t s = pdf.find("/Length "); s != std::string::npos; s = pdf.find("/Length ", s + 1)) {
        // The newline before endstream is not part of the data, so a Length that is one too small
        // or one too large already misses the match.
        std::size_t length = std::stoul(pdf.substr(s + 8));
        std::size_t data = pdf.find(">>\nstream\n", s) + 10;
        if (pdf.compare(data + length, 11, "\nendstream\n") != 0)
            return ::testing::AssertionFailure() << "stream length " << length << " is wrong";
    }
    return ::testing::AssertionSuccess();
}

// Cuts out the drawing operators of a vector PDF, which are the stream of object 4. It relies on
// the layout structureIsSound checks, and on the file having fewer than 14 objects, since "14 0
// obj" also contains the text searched for.
std::string contentOf(const std::string& pdf) {
    std::size_t obj = pdf.find("4 0 obj\n");
    std::size_t s = pdf.find("/Length ", obj);
    std::size_t length = std::stoul(pdf.substr(s + 8));
    std::size_t data = pdf.find(">>\nstream\n", s) + 10;
    return pdf.substr(data, length);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

Label labelOf(LabelKind kind, std::string text, double x, double y, Anchor anchor, Baseline baseline) {
    Label l;
    l.kind = kind;
    l.text = std::move(text);
    l.x = x;
    l.y = y;
    l.anchor = anchor;
    l.baseline = baseline;
    return l;
}

TEST(VectorPdf, FileStructureIsSound) {
    Scene scene;
    scene.width = 640;
    scene.height = 410;
    scene.axes = {0, 205, 640, 205};
    scene.labels.push_back(labelOf(LabelKind::Point, "A(1, 2)", 10, 10, Anchor::Start, Baseline::Top));
    for (Theme theme : {screenTheme(ThemeMode::Light, true), examTheme()}) {
        // Scene and theme reach vectorPdf separately and have to agree, so the style is read back
        // from the theme: the exam theme is the one with 15 px text.
        scene.style = theme.fontSize == 15 ? FigureStyle::Exam : FigureStyle::Screen;
        std::string pdf = vectorPdf(scene, theme);
        EXPECT_TRUE(structureIsSound(pdf, 9));
        EXPECT_EQ(pdf.substr(9, 6), "%\xE2\xE3\xCF\xD3\n");
        // One pixel is 0.75 pt, so 640 × 410 px become 480 × 307.5 pt.
        EXPECT_TRUE(contains(pdf, "/MediaBox [0 0 480 307.5]"));
        EXPECT_TRUE(contains(pdf, "/Font << /F1 5 0 R /F2 6 0 R /F3 9 0 R >>"));
        EXPECT_TRUE(contains(pdf, "/ExtGState << /Fill 7 0 R /Opaque 8 0 R >>"));
        EXPECT_TRUE(contains(pdf, "/BaseFont /Symbol"));
        std::string regular = scene.style == FigureStyle::Exam ? "/Times-Roman" : "/Helvetica";
        EXPECT_TRUE(contains(pdf, "/BaseFont " + regular + " /Encoding /WinAnsiEncoding"));
        EXPECT_TRUE(contains(pdf, "7 0 obj\n<< /Type /ExtGState /ca " +
                                      std::string(scene.style == FigureStyle::Exam ? "0.14" : "0.16") +
                                      " >>"));
        // The first operator scales to points and turns y round, since PDF counts y upwards from
        // the bottom edge: y = 0 lands at 307.5 and y = 410 at 0. Everything after it can use
        // scene pixels.
        EXPECT_EQ(contentOf(pdf).rfind("0.75 0 0 -0.75 0 307.5 cm\n", 0), 0u);
    }
}

TEST(VectorPdf, DrawsTheSceneWithPdfOperators) {
    Scene scene;
    scene.style = FigureStyle::Exam;
    scene.width = 100;
    scene.height = 80;
    scene.gridMinor = {0, 10, 100, 10};
    FillRecord fill;
    fill.opacity = 0.5;
    fill.polys = {{0, 0, 10, 0, 10, 10}};
    fill.rects = {20, 30, 4, 2};
    scene.fills.push_back(fill);
    scene.axes = {0, 40, 100, 40};
    // The arrow's tip is the given point. Its barbs lie 9 px back and 3.5 px to either side, and
    // the notch 7 px back, hence 91, 36.5 and 93 in the expected path.
    scene.arrows = {{100, 40, ArrowDir::Right}};
    CurveRecord curve;
    curve.dashed = true;
    curve.lines = {{0, 0, 5, 5}};
    scene.curves.push_back(curve);
    scene.points.push_back({"p", 5, 6, 0, false, false, std::nullopt});
    // Only the last flag differs from the point before: it gives a white disc of radius 3 with an
    // outline instead of a solid one of radius 2.6.
    scene.points.push_back({"q", 7, 8, 0, false, true, std::nullopt});
    std::string content = contentOf(vectorPdf(scene, examTheme()));

    const std::vector<std::string> expected = {
        "0.75 0 0 -0.75 0 60 cm",
        "1 1 1 rg\n0 0 100 80 re\nf",
        // The transparent exam grid is not drawn; the fill's own 50% is
        // not used in this format (the graphics state holds the theme's).
        "/Fill gs\n0 0 0 rg\n0 0 m\n10 0 l\n10 10 l\nh\n20 30 4 2 re\nf\n/Opaque gs",
        "0 0 0 RG\n1 w\n[] 0 d\n0 40 m\n100 40 l\nS",
        "0 0 0 rg\n100 40 m\n91 36.5 l\n93 40 l\n91 43.5 l\nh\nf",
        "1 J 1 j\n0 0 0 RG\n1.4 w\n[5 4] 0 d\n0 0 m\n5 5 l\nS",
        "0 0 0 rg\n7.6 6 m\n7.6 7.44 6.44 8.6 5 8.6 c\n",
        "1 1 1 rg\n0 0 0 RG\n1.2 w\n[] 0 d\n10 8 m\n",
    };
    // Each part is searched for behind the one before, so this checks the painting order as well:
    // background, fills, axes, arrows, curves, points. Moving a layer breaks the test even if its
    // operators are unchanged.
    std::size_t at = 0;
    for (const auto& part : expected) {
        SCOPED_TRACE(part);
        std::size_t found = content.find(part, at);
        ASSERT_NE(found, std::string::npos) << content;
        at = found + part.size();
    }
    EXPECT_FALSE(contains(content, "0.5 rg"));
    // The ring around (7, 8) is drawn as cubic arcs whose control points lie 0.5523 × 3 = 1.66 px
    // along the tangent. The last arc ends at (10, 8), where the path began, and b closes, fills
    // and strokes it in one step.
    EXPECT_TRUE(contains(content, "10 9.66 8.66 11 7 11 c\n"));
    EXPECT_TRUE(contains(content, "8.66 5 10 6.34 10 8 c\nb"));
}

TEST(VectorPdf, WritesGreekThroughTheSymbolFont) {
    Scene scene;
    scene.style = FigureStyle::Screen;
    scene.width = 100;
    scene.height = 100;
    scene.labels.push_back(labelOf(LabelKind::Point, "\u03B1 = 1", 10, 20, Anchor::Start, Baseline::Bottom));
    Theme theme = screenTheme(ThemeMode::Light, true);
    // Without a halo there is no stroked pass, and the text is written in fill mode only.
    theme.halo.reset();
    std::string content = contentOf(vectorPdf(scene, theme));
    // The Symbol font keeps alpha under the letter a. The -1 in the text matrix turns the glyphs
    // upright again, because the page matrix has flipped y.
    EXPECT_TRUE(contains(content, "BT\n/F3 13 Tf\n1 0 0 -1 10 20 Tm\n(a) Tj\nET")) << content;
    // α is 600 thousandths wide in the estimate: the rest starts 7.8 px on.
    EXPECT_TRUE(contains(content, "BT\n/F1 13 Tf\n1 0 0 -1 17.8 20 Tm\n( = 1) Tj\nET")) << content;
}

TEST(VectorPdf, EscapesStringsAndMapsTheMinusSign) {
    Scene scene;
    scene.style = FigureStyle::Exam;
    scene.width = 100;
    scene.height = 100;
    scene.labels.push_back(
        labelOf(LabelKind::Point, "(\u22121) \\ \u4E00", 0, 0, Anchor::Start, Baseline::Bottom));
    std::string content = contentOf(vectorPdf(scene, examTheme()));
    // The minus sign becomes byte 0x96, the dash of WinAnsi, and a character outside that encoding
    // becomes a question mark. The literal is split because a hex escape would otherwise swallow
    // the 1 that follows.
    EXPECT_TRUE(contains(content, "(\\(\x96"
                                  "1\\) \\\\ ?) Tj"))
        << content;
    // A halo first: stroke mode in the halo colour, then fill mode.
    EXPECT_TRUE(contains(content, "1 Tr\n1 1 1 RG\n3 w\nBT\n"));
    EXPECT_TRUE(contains(content, "0 Tr\n0 0 0 rg\nBT\n"));
}

TEST(VectorPdf, ExamMathLabelsUseItalicAndRaisedExponents) {
    Scene scene;
    scene.style = FigureStyle::Exam;
    scene.width = 100;
    scene.height = 100;
    // The caret is not drawn; it only starts the exponent, which is set upright at 0.7 of the
    // size. Anchor::End needs the width of both runs before the first can be placed: 50 − 7.2 −
    // 5.25 = 37.55.
    scene.labels.push_back(labelOf(LabelKind::Axis, "x^2", 50, 50, Anchor::End, Baseline::Top));
    std::string content = contentOf(vectorPdf(scene, examTheme()));
    // x (480) at 15 px plus 2 (500) at 10.5 px: 12.45 px, ending at 50.
    EXPECT_TRUE(contains(content, "BT\n/F2 15 Tf\n1 0 0 -1 37.55 60.8 Tm\n(x) Tj\nET")) << content;
    // The exponent starts where the x ends, at 37.55 + 7.2, and sits 0.35 × 15 = 5.25 px above the
    // baseline at 60.8.
    EXPECT_TRUE(contains(content, "BT\n/F1 10.5 Tf\n1 0 0 -1 44.75 55.55 Tm\n(2) Tj\nET")) << content;
    // Axis letters have no halo.
    EXPECT_FALSE(contains(content, "1 Tr"));
}

TEST(VectorPdf, EstimatesTextWidthsByTheTable) {
    EXPECT_EQ(estimatedTextWidth(U"10", FigureStyle::Exam), 1000);
    EXPECT_EQ(estimatedTextWidth(U"10", FigureStyle::Screen), 1112);
    // Widths are in thousandths of the font size and simply add up. In a U"" literal the minus is
    // one element, so it counts once.
    EXPECT_EQ(estimatedTextWidth(U"y = \u22122", FigureStyle::Exam), 480 + 250 + 564 + 250 + 500 + 500);
    EXPECT_EQ(estimatedTextWidth(U"if(Mw)", FigureStyle::Screen), 278 + 400 + 333 + 680 + 760 + 333);
    EXPECT_EQ(estimatedTextWidth(U"\u03C0", FigureStyle::Screen), 600);
}

TEST(RasterPdf, HoldsTheCompressedPixelsOnAPageOfTheLogicalSize) {
    const int w = 4, h = 3;
    std::vector<std::uint8_t> pixels(w * h * 3);
    // The highest value is 35 × 7 = 245, so no byte wraps and every position holds a different
    // one: a swapped row or channel would show.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    auto pdf = rasterPdf(pixels, w, h, 2, 1.5);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(structureIsSound(*pdf, 5));
    EXPECT_EQ(pdf->substr(9, 10), "%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n");
    // The page follows the logical size, not the 4 × 3 pixels: 2 × 1.5 px are 1.5 × 1.125 pt,
    // written with two decimals.
    EXPECT_TRUE(contains(*pdf, "/MediaBox [0 0 1.5 1.13]"));
    EXPECT_TRUE(
        contains(*pdf, "/Width 4 /Height 3 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"));
    EXPECT_TRUE(contains(*pdf, "stream\nq 1.5 0 0 1.13 0 0 cm /Im0 Do Q\nendstream"));

    std::size_t s = pdf->find("/Length ", pdf->find("4 0 obj"));
    std::size_t length = std::stoul(pdf->substr(s + 8));
    std::size_t data = pdf->find(">>\nstream\n", s) + 10;
    std::vector<std::uint8_t> unpacked(pixels.size());
    // uncompress reads the room available from `size` and writes back the length used. Data longer
    // than the pixels therefore fails with Z_BUF_ERROR instead of running past the buffer.
    uLongf size = unpacked.size();
    ASSERT_EQ(uncompress(unpacked.data(), &size, reinterpret_cast<const Bytef*>(pdf->data() + data), length),
              Z_OK);
    EXPECT_EQ(unpacked, pixels);
}

TEST(RasterPdf, RefusesPixelsThatDoNotMatchTheSize) {
    std::vector<std::uint8_t> pixels(10);
    EXPECT_FALSE(rasterPdf(pixels, 2, 2, 2, 2));
    // No pixels do match a size of 0 × 0, so the byte count alone would accept this; an empty
    // image is refused by a rule of its own.
    EXPECT_FALSE(rasterPdf({}, 0, 0, 0, 0));
}

} // namespace
} // namespace graph

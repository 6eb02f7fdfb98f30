// Build-time tool: draws an SVG picture into a PNG or GIF file.
//   renderpicture <picture.svg> <out.png|out.gif> [<width> <height>] [<background #RRGGBB>]
// Without a size the picture keeps its own. A background colour fills what the picture leaves
// transparent; a GIF always gets one (white when none is given), since its pages show it on a plain
// background and a GIF has no partial transparency.
#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>
#include <map>
#include <utility>

namespace {

// GIF's LZW code stream, packed least significant bit first into 255-byte sub-blocks.
class LzwWriter {
public:
    explicit LzwWriter(int minCodeSize) : m_minCodeSize(minCodeSize) {}

    // Takes one colour index a byte and returns the finished sub-blocks. The indexes must not be
    // empty, as the first is read at once. Use a new writer for each picture: the bit buffer and
    // the output are not reset.
    QByteArray encode(const QByteArray& indexes) {
        // With a minimum size of 2, codes 0 to 3 are the colours, 4 clears the table, 5 ends the
        // stream, and the first run added to the table gets 6. Codes start one bit wider, at 3
        // bits, to make room for these.
        const int clearCode = 1 << m_minCodeSize;
        const int endCode = clearCode + 1;
        int codeSize = m_minCodeSize + 1;
        int lastCode = endCode;
        std::map<std::pair<int, int>, int> table;

        put(clearCode, codeSize);
        int current = static_cast<unsigned char>(indexes.at(0));
        for (qsizetype i = 1; i < indexes.size(); ++i) {
            const int next = static_cast<unsigned char>(indexes.at(i));
            // current is the code of the longest run matched so far. While that run and the next
            // pixel are in the table, the match grows and nothing is written.
            const auto found = table.find({current, next});
            if (found != table.end()) {
                current = found->second;
                continue;
            }
            put(current, codeSize);
            table[{current, next}] = ++lastCode;
            // The decoder adds each entry one code later than this table does, so the width grows
            // when the new entry no longer fits, not one entry earlier. Starting at 3 bits, adding
            // entry 7 changes nothing; adding entry 8 makes the next code 4 bits wide.
            if (lastCode >= (1 << codeSize) && codeSize < 12)
                ++codeSize;
            // GIF codes have at most 12 bits, so 4095 is the last one. The clear code still goes
            // out at the old width, then both sides start again with an empty table.
            if (lastCode == 4095) {
                put(clearCode, codeSize);
                table.clear();
                codeSize = m_minCodeSize + 1;
                lastCode = endCode;
            }
            // The pixel that ended the match is not yet written; it starts the next run, also
            // after a clear.
            current = next;
        }
        put(current, codeSize);
        put(endCode, codeSize);
        if (m_bitCount > 0)
            m_bytes += static_cast<char>(m_bits & 0xFF);

        QByteArray blocks;
        // Each sub-block is preceded by its length, and a zero length ends the list: 600 bytes
        // become blocks of 255, 255 and 90.
        for (qsizetype at = 0; at < m_bytes.size(); at += 255) {
            const QByteArray block = m_bytes.mid(at, 255);
            blocks += static_cast<char>(block.size());
            blocks += block;
        }
        blocks += '\0';
        return blocks;
    }

private:
    // At most 7 bits wait from earlier calls, so with a 12-bit code the buffer holds 19 of its 32
    // bits. Code 4 and then code 1, both 3 bits wide, give 4 + (1 << 3) = 12 with 6 bits waiting.
    void put(int code, int size) {
        m_bits |= static_cast<quint32>(code) << m_bitCount;
        m_bitCount += size;
        while (m_bitCount >= 8) {
            m_bytes += static_cast<char>(m_bits & 0xFF);
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    int m_minCodeSize;
    quint32 m_bits = 0;
    int m_bitCount = 0;
    QByteArray m_bytes;
};

// GIF stores its numbers low byte first: 300 is written as 0x2C, 0x01.
void putShort(QByteArray& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// An opaque picture as a GIF89a file with one global colour table.
QByteArray gifOf(const QImage& picture) {
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> colours = indexed.colorTable();
    // A GIF table holds a power of two of colours, at least 2. Five colours need 3 bits, so the
    // table has 8 entries and the last three are filled with black below.
    int tableBits = 1;
    while ((1 << tableBits) < colours.size())
        ++tableBits;

    QByteArray out("GIF89a");
    putShort(out, indexed.width());
    putShort(out, indexed.height());
    // The top bit announces the global table, the next three give 8 bits a primary colour, and the
    // lowest three hold the table size less one: 3 table bits give 0xF2.
    out += static_cast<char>(0x80 | 0x70 | (tableBits - 1));
    out += '\0'; // background colour index
    out += '\0'; // pixel aspect ratio
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < colours.size() ? colours.at(i) : qRgb(0, 0, 0);
        out += static_cast<char>(qRed(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qBlue(c));
    }
    // Starts the image descriptor: one image at the top left corner, as large as the whole
    // picture.
    out += ',';
    putShort(out, 0);
    putShort(out, 0);
    putShort(out, indexed.width());
    putShort(out, indexed.height());
    out += '\0'; // no local table, not interlaced

    QByteArray indexes;
    indexes.reserve(qsizetype(indexed.width()) * indexed.height());
    // Copied row by row because QImage pads each row to a multiple of 4 bytes: a row 5 pixels wide
    // takes 8 bytes, and the 3 spare ones must not reach the encoder.
    for (int y = 0; y < indexed.height(); ++y)
        indexes.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), indexed.width());
    // GIF allows no minimum code size below 2, even for a table of two colours.
    const int minCodeSize = qMax(2, tableBits);
    out += static_cast<char>(minCodeSize);
    out += LzwWriter(minCodeSize).encode(indexes);
    out += ';';
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    // Must come before the application object, which picks its platform when it is made; offscreen
    // lets the tool run on a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 && args.size() != 3 && args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr,
                     "usage: renderpicture <picture.svg> <out.png|out.gif> [<width> <height>] [<#RRGGBB>]\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(0));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "renderpicture: cannot read %s\n", qPrintable(args.at(0)));
        return 1;
    }
    const QString target = args.at(1);
    const bool gif = target.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive);
    QSize size = renderer.defaultSize();
    // The count alone tells the arguments apart: three mean a background, four a size, five both.
    // Text that is not a number becomes 0, which the check for an empty size refuses.
    if (args.size() >= 4)
        size = QSize(args.at(2).toInt(), args.at(3).toInt());
    QColor background = gif ? QColor(Qt::white) : QColor(Qt::transparent);
    if (args.size() == 3 || args.size() == 5)
        background = QColor(args.last());
    if (size.isEmpty() || !background.isValid()) {
        std::fprintf(stderr, "renderpicture: bad size or colour\n");
        return 2;
    }

    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a target rectangle the drawing is scaled to the whole image, so a size of other
    // proportions stretches it.
    renderer.render(&painter);
    painter.end();

    QByteArray bytes;
    if (gif) {
        bytes = gifOf(picture.convertToFormat(QImage::Format_RGB32));
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // A PNG that could not be encoded leaves no bytes, and then the target is not touched.
    const bool written = !bytes.isEmpty() && writeFile(target, bytes);
    if (!written) {
        std::fprintf(stderr, "renderpicture: cannot write %s\n", qPrintable(target));
        return 1;
    }
    return 0;
}

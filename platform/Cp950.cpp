#include "Cp950.h"

#include <QMutex>
#include <array>
#include <cerrno>
#include <iconv.h>

namespace platform {

namespace {

// One open conversion descriptor per direction; iconv descriptors are not thread-safe, so each use
// holds the descriptor's lock.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (isOpen())
            iconv_close(m_cd);
    }
    bool isOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as possible; returns false with errno set when it stops early.
    bool convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        char* src = const_cast<char*>(in);
        const size_t rc = iconv(m_cd, &src, &inLeft, &out, &outLeft);
        in = src;
        return rc != static_cast<size_t>(-1);
    }
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }
    QMutex& lock() { return m_lock; }

private:
    iconv_t m_cd;
    QMutex m_lock;
};

struct Converters {
    Converters() {
        if (!decoder.isOpen() || !encoder.isOpen())
            qWarning("CP950 text cannot be converted on this system (iconv has no CP950 converter): "
                     "no Big5 text is read, written or sent");
    }
    Converter decoder{"UTF-16LE", "CP950"};
    Converter encoder{"CP950", "UTF-16LE"};
};

Converters& converters() {
    static Converters both;
    return both;
}

Converter& decoder() {
    return converters().decoder;
}

Converter& encoder() {
    return converters().encoder;
}

} // namespace

bool cp950Available() {
    return decoder().isOpen() && encoder().isOpen();
}

QString cp950Decode(QByteArrayView bytes) {
    if (!cp950Available())
        return {};
    QString result;
    result.reserve(bytes.size());
    Converter& cd = decoder();
    QMutexLocker guard(&cd.lock());
    cd.reset();

    const char* in = bytes.data();
    size_t inLeft = static_cast<size_t>(bytes.size());
    std::array<char16_t, 1024> buffer{};
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = sizeof(buffer);
        const bool done = cd.convert(in, inLeft, out, outLeft);
        const int err = errno;
        result.append(reinterpret_cast<const QChar*>(buffer.data()),
                      static_cast<qsizetype>((sizeof(buffer) - outLeft) / sizeof(char16_t)));
        if (done || err == E2BIG)
            continue;
        // EILSEQ or EINVAL (a lead byte cut off at the end): one replacement character for the
        // offending byte, then go on with the next one so that a following ASCII byte survives.
        result.append(QChar(QChar::ReplacementCharacter));
        ++in;
        --inLeft;
        cd.reset();
    }
    return result;
}

QByteArray cp950Encode(QStringView text) {
    if (!cp950Available())
        return {};
    QByteArray result;
    result.reserve(text.size() * 2);
    Converter& cd = encoder();
    QMutexLocker guard(&cd.lock());
    cd.reset();

    const char* in = reinterpret_cast<const char*>(text.utf16());
    size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    std::array<char, 2048> buffer{};
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const bool done = cd.convert(in, inLeft, out, outLeft);
        const int err = errno;
        result.append(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
        if (done || err == E2BIG)
            continue;
        // A character with no CP950 form (or half a surrogate pair) becomes one "?".
        const char16_t unit = *reinterpret_cast<const char16_t*>(in);
        size_t skip = sizeof(char16_t);
        if (QChar::isHighSurrogate(unit) && inLeft >= 2 * sizeof(char16_t) &&
            QChar::isLowSurrogate(*reinterpret_cast<const char16_t*>(in + sizeof(char16_t))))
            skip = 2 * sizeof(char16_t);
        result.append('?');
        in += skip;
        inLeft -= skip;
        cd.reset();
    }
    return result;
}

} // namespace platform

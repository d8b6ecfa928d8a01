#include "kyhost/Console.h"

#include <QTime>

#include <algorithm>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int redrawMilliseconds = 100;
constexpr int barWidth = 20;
constexpr const char* eraseLine = "\r\033[K";

int terminalWidth()
{
    constexpr int usualWidth = 80;
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : usualWidth;
}

/// How much of the job is done, or a negative number when its length is unknown. A progress that runs inside another
/// fills that one's current step: a second stage of three halfway through shows as half.
double doneFraction(const std::vector<const KyProgress*>& running)
{
    double inner = 0;
    for (auto progress = running.rbegin(); progress != running.rend(); ++progress) {
        const int total = (*progress)->getTotalSteps();
        inner = total < 1 ? 0 : std::clamp((double((*progress)->getStep()) + inner) / total, 0.0, 1.0);
    }
    return running.front()->getTotalSteps() < 1 ? -1 : inner;
}

/// Empty for a job of unknown length.
QString formatBar(double done)
{
    if (done < 0)
        return {};
    return QString("[%1] %2% ").arg(QString(int(done * barWidth), '#'), -barWidth, '-').arg(int(done * 100), 3);
}

} // namespace

Console::Console(bool quiet)
    : m_log([this, quiet](const QString& message) {
          if (!quiet)
              report(message);
      })
{
    if (!quiet && isatty(STDERR_FILENO))
        KyProgress::setListener(this);
}

Console::~Console()
{
    KyProgress::setListener(nullptr);
}

void Console::print(const QString& text)
{
    writeLine(stdout, text);
}

void Console::report(const QString& text)
{
    writeLine(stderr, text);
}

void Console::writeLine(std::FILE* stream, const QString& text)
{
    const std::lock_guard lock(m_mutex);
    if (std::exchange(m_barShown, false))
        std::fputs(eraseLine, stderr);
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stream);
    std::fflush(stream);
}

void Console::progressChanged(const KyProgress& progress)
{
    if (m_running.empty()) {
        m_sinceStart.start();
        m_sinceDrawn.invalidate();
    }
    // A progress that starts is shown at once, so that even a short stage says what it does.
    const bool starts = std::find(m_running.begin(), m_running.end(), &progress) == m_running.end();
    if (starts)
        m_running.push_back(&progress);
    else if (m_sinceDrawn.isValid() && !m_sinceDrawn.hasExpired(redrawMilliseconds))
        return;

    m_sinceDrawn.start();
    // The bar measures the whole job; the text says what is being done right now.
    const QString elapsed = QTime(0, 0).addMSecs(int(m_sinceStart.elapsed())).toString("H:mm:ss ");
    showBar(formatBar(doneFraction(m_running)) + elapsed + m_running.back()->getText().simplified());
}

void Console::progressFinished(const KyProgress& progress)
{
    m_running.erase(std::remove(m_running.begin(), m_running.end(), &progress), m_running.end());
    if (m_running.empty())
        showBar({});
}

void Console::showBar(const QString& bar)
{
    const std::lock_guard lock(m_mutex);
    std::fprintf(stderr, "%s%s", eraseLine, qUtf8Printable(bar.left(terminalWidth() - 1)));
    m_barShown = !bar.isEmpty();
}

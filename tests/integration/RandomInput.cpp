/*
 * Turns a seed and a set of screen options into a text script of touch and key events, one per
 * line in frame order. A loop picks gestures one after another; each appends its timed lines to a
 * shared list and hands back the next free frame. Positions are drawn at random and drawn again
 * while they fall in an avoided area. All randomness comes from one seeded generator, so the order
 * of the draws is part of the result.
 */
#include "tests/integration/RandomInput.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

namespace
{
// A gesture needs at most this many frames; none starts closer to the end.
constexpr int kLongestGesture = 60;
constexpr int kBackKey = 27;
// Reach in x and in y around a listed place: one at (100, 200) gives x from 75 to 125 and y from
// 175 to 225.
constexpr float kNearPlace = 25.0F;
constexpr float kOffScreen = 40.0F;

// Draws from the generator's raw output only (the standard distributions differ between
// libraries), so a seed replays alike everywhere.
class Draw
{
public:
    explicit Draw(uint32_t seed) : m_Engine(seed) {}
    // An integer in [low, high].
    int Between(int low, int high) { return low + int(m_Engine() % uint32_t(high - low + 1)); }
    // A real in [low, high).
    float Real(float low, float high) { return low + (high - low) * float(m_Engine() >> 8) / float(1U << 24); }
    bool Chance(float p) { return Real(0.0F, 1.0F) < p; }

private:
    // Between, Real and Chance take one output each, so adding, dropping or reordering a draw
    // changes everything after it for the same seed.
    std::mt19937 m_Engine;
};

class Stream
{
public:
    explicit Stream(const RandomInputOptions& options) : m_Options(options), m_Draw(options.seed) {}

    std::string Make()
    {
        int frame = 1;
        // With 100 frames gestures start before frame 40; with 61 or fewer the script is empty.
        while (frame < m_Options.frames - kLongestGesture)
        {
            frame = Gesture(frame);
            frame += m_Draw.Between(0, 40);
        }
        // Stability matters: a tap of zero length has "began" and "ended" on the same frame, and
        // they must stay in that order.
        std::stable_sort(m_Lines.begin(), m_Lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        for (const auto& line : m_Lines)
            text += std::to_string(line.first) + " " + line.second + "\n";
        return text;
    }

private:
    // Held by reference, so the options must outlive the stream.
    const RandomInputOptions& m_Options;
    Draw m_Draw;
    std::vector<std::pair<int, std::string>> m_Lines;

    struct Point
    {
        float x, y;
    };

    // Edges count as inside, and top is the smaller y.
    bool Avoided(Point at) const
    {
        for (const RandomInputArea& area : m_Options.avoid)
            if (at.x >= area.left && at.x <= area.right && at.y >= area.top && at.y <= area.bottom)
                return true;
        return false;
    }

    // Draws until a point is allowed, so the avoided areas must leave some reachable part of the
    // screen free.
    Point Anywhere(bool mayLeave)
    {
        Point at = Drawn(mayLeave);
        while (Avoided(at))
            at = Drawn(mayLeave);
        return at;
    }

    Point Drawn(bool mayLeave)
    {
        if (mayLeave && m_Draw.Chance(0.5F))
        {
            // Past an edge: a finger dragged off the screen.
            const bool sideways = m_Draw.Chance(0.5F);
            const float x = sideways ? (m_Draw.Chance(0.5F) ? -kOffScreen : m_Options.width + kOffScreen)
                                     : m_Draw.Real(0.0F, m_Options.width);
            const float y = sideways ? m_Draw.Real(0.0F, m_Options.height)
                                     : (m_Draw.Chance(0.5F) ? -kOffScreen : m_Options.height + kOffScreen);
            return {x, y};
        }
        // The test for an empty list comes first: Between(0, -1) would take a remainder by zero.
        if (!m_Options.places.empty() && m_Draw.Chance(0.45F))
        {
            const RandomInputPlace& place =
                m_Options.places[size_t(m_Draw.Between(0, int(m_Options.places.size()) - 1))];
            // Braces evaluate x before y, which keeps the order of the draws the same on every
            // compiler.
            return {place.x + m_Draw.Real(-kNearPlace, kNearPlace), place.y + m_Draw.Real(-kNearPlace, kNearPlace)};
        }
        return {m_Draw.Real(0.0F, m_Options.width - 1.0F), m_Draw.Real(0.0F, m_Options.height - 1.0F)};
    }

    void Touch(int frame, int finger, const char* phase, Point at)
    {
        char line[96];
        std::snprintf(line, sizeof(line), "touch %d %s %.1f %.1f", finger, phase, double(at.x), double(at.y));
        m_Lines.emplace_back(frame, line);
    }

    void Key(int frame, bool down) { m_Lines.emplace_back(frame, "key " + std::to_string(kBackKey) + (down ? " down" : " up")); }

    // One gesture from the frame; the frame after its last event.
    int Gesture(int frame)
    {
        // Shares: 35% single tap, 10% quick taps, 30% drag, 10% two fingers, 15% key press.
        const float kind = m_Draw.Real(0.0F, 1.0F);
        if (kind < 0.35F)
        {
            const Point at = Anywhere(false);
            Touch(frame, 1, "began", at);
            frame += m_Draw.Between(0, 3);
            Touch(frame, 1, "ended", at);
            return frame + 1;
        }
        if (kind < 0.45F)
        {
            // Quick taps on one place, a frame or two apart.
            const Point at = Anywhere(false);
            for (int taps = m_Draw.Between(2, 6); taps > 0; --taps)
            {
                Touch(frame, 1, "began", at);
                frame += m_Draw.Between(0, 1);
                Touch(frame, 1, "ended", at);
                frame += m_Draw.Between(1, 2);
            }
            // The last step already moved past the final "ended", so nothing is added here.
            return frame;
        }
        if (kind < 0.75F)
        {
            Point at = Anywhere(false);
            Touch(frame, 1, "began", at);
            for (int moves = m_Draw.Between(1, 12); moves > 0; --moves)
            {
                frame += m_Draw.Between(0, 2);
                // One move in five may leave the screen, and half of those do, so about one in ten
                // lands outside.
                at = Anywhere(m_Draw.Chance(0.2F));
                Touch(frame, 1, "moved", at);
            }
            frame += m_Draw.Between(0, 2);
            // Lifts at the last position, which may be off the screen.
            Touch(frame, 1, m_Draw.Chance(0.25F) ? "cancelled" : "ended", at);
            return frame + 1;
        }
        if (kind < 0.85F)
        {
            // Two fingers: the second comes down while the first is held, both move.
            Point first = Anywhere(false);
            Point second = Anywhere(false);
            Touch(frame, 1, "began", first);
            frame += m_Draw.Between(0, 2);
            Touch(frame, 2, "began", second);
            for (int moves = m_Draw.Between(0, 6); moves > 0; --moves)
            {
                ++frame;
                first = Anywhere(false);
                second = Anywhere(false);
                Touch(frame, 1, "moved", first);
                Touch(frame, 2, "moved", second);
            }
            frame += m_Draw.Between(0, 2);
            // Either finger may lift first, each at its own last point.
            const bool firstUp = m_Draw.Chance(0.5F);
            Touch(frame, firstUp ? 1 : 2, "ended", firstUp ? first : second);
            frame += m_Draw.Between(0, 2);
            Touch(frame, firstUp ? 2 : 1, "ended", firstUp ? second : first);
            return frame + 1;
        }
        Key(frame, true);
        frame += m_Draw.Between(0, 2);
        Key(frame, false);
        return frame + 1;
    }
};
} // namespace

std::string RandomTouchScript(const RandomInputOptions& options)
{
    return Stream(options).Make();
}

#include "tools/synth/clips.h"

#include <cmath>
#include <utility>
#include <vector>

namespace synth {

namespace {

using M = Filter::Mode;

double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Two heel strikes per second, each gone well before the next: the clip loops without a seam.
Sound Heel(Noise& n) {
    Sound s(1.0);
    for (double at : {0.0, 0.5}) {
        s.NoiseBurst(n, at, 0.05, 1.0f, 0.0005, 0.008, M::BandPass, 3200, 2400, 2.5);
        s.Tone(at, 0.15, 180, 90, 0.7f, 0.001, 0.03);
        s.NoiseBurst(n, at + 0.012, 0.08, 0.3f, 0.002, 0.015, M::LowPass, 900, 400, 0.8);
    }
    s.Finish(0.7f);
    return s;
}

Sound Success(Noise&) {
    Sound s(1.3);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        s.Bell(i * 0.11, 1.3 - i * 0.11, Note(notes[i]), i == 3 ? 1.0f : 0.7f, 0.9, {1.0, 2.0, 3.01, 4.2},
               {1.0, 0.35, 0.15, 0.08});
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.8f, 0.2);
    return s;
}

// A little falling phrase that ends on a long, wobbling low note.
Sound Failed(Noise&) {
    Sound s(1.4);
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        s.Tone(i * 0.25, 0.26, Note(notes[i]), Note(notes[i]), 0.6f, 0.01, 0.5, Wave::Triangle);
    s.Tone(0.75, 0.65, Note(64), Note(62), 0.7f, 0.01, 0.5, Wave::Triangle, 5.5, 0.012);
    s.Tone(0.75, 0.65, Note(52), Note(50), 0.25f, 0.02, 0.5, Wave::Sine);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f, 0.2);
    return s;
}

// Falling into a pit: a whistle sliding down with the rush of air past it, and a soft thud far below.
Sound Fall(Noise& n) {
    Sound s(0.95);
    s.Tone(0.0, 0.6, 1400, 220, 0.5f, 0.02, 0.6, Wave::Sine, 6.0, 0.01);
    s.NoiseBurst(n, 0.0, 0.62, 0.35f, 0.15, 0.5, M::BandPass, 2500, 500, 1.5);
    s.Tone(0.6, 0.3, 90, 40, 0.8f, 0.002, 0.07);
    s.NoiseBurst(n, 0.6, 0.2, 0.3f, 0.001, 0.04, M::LowPass, 600, 150, 0.9);
    s.Room(0.3, 0.2f);
    s.Finish(0.75f, 0.05);
    return s;
}

// A pop: a crack of broadband air, the low push of the air let go and the rubber flapping shut.
Sound Balloon(Noise& n) {
    Sound s(0.3);
    s.NoiseBurst(n, 0.0, 0.3, 1.0f, 0.0001, 0.018, M::HighPass, 2500, 500, 0.7);
    s.NoiseBurst(n, 0.0, 0.1, 0.6f, 0.0003, 0.02, M::LowPass, 900, 150, 1.2);
    s.Tone(0.0, 0.12, 140, 45, 0.6f, 0.0005, 0.03);
    s.Crackle(n, 0.015, 0.05, 5, 0.25f, 700, 2.5, 0.003);
    s.Room(0.3, 0.22f);
    s.Finish(0.9f);
    return s;
}

Sound Basketball(Noise& n) {
    Sound s(0.4);
    s.Tone(0.0, 0.4, 160, 70, 1.0f, 0.001, 0.07);
    s.Tone(0.0, 0.25, 420, 380, 0.25f, 0.001, 0.04, Wave::Triangle);
    s.NoiseBurst(n, 0.0, 0.03, 0.4f, 0.0005, 0.006, M::BandPass, 1500, 1500, 1.5);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.85f);
    return s;
}

Sound Bread(Noise& n) {
    Sound s(0.45);
    s.NoiseBurst(n, 0.0, 0.45, 0.6f, 0.06, 0.12, M::LowPass, 1800, 600, 0.7);
    s.Crackle(n, 0.02, 0.35, 18, 0.5f, 2500, 3.0);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.7f);
    return s;
}

// Thin metal giving way: a sharp buckle, a run of tinny creases that thin out, the hollow thunk of the
// body and the soda's hiss after it.
Sound Can(Noise& n) {
    Sound s(0.7);
    s.NoiseBurst(n, 0.0, 0.05, 1.0f, 0.0002, 0.008, M::BandPass, 4200, 2600, 1.2);
    for (int i = 0; i < 4; ++i) {
        const double f = 1900 + n.Uniform() * 2600;
        s.Bell(0.002 * i, 0.08, f, 0.18f, 0.025, {1.0, 1.73, 2.41}, {1.0, 0.6, 0.4});
    }
    // Creases: dense at first, fewer as the can flattens.
    for (int i = 0; i < 34; ++i) {
        const double u = n.Uniform();
        const double at = 0.01 + 0.3 * u * u;
        const double f = 1800 + n.Uniform() * 3200;
        s.NoiseBurst(n, at, 0.02, static_cast<float>(0.55 * (1.0 - 0.7 * u)), 0.0, 0.0025, M::BandPass, f,
                     f * 0.8, 7.0);
    }
    s.Tone(0.0, 0.25, 170, 75, 0.7f, 0.001, 0.05);
    s.NoiseBurst(n, 0.0, 0.12, 0.35f, 0.001, 0.03, M::LowPass, 700, 200, 1.0);
    s.NoiseBurst(n, 0.06, 0.64, 0.22f, 0.04, 0.25, M::HighPass, 6500, 5000, 0.7);
    s.Room(0.25, 0.15f, 0.7);
    s.Finish(0.8f, 0.08);
    return s;
}

Sound Cup(Noise& n) {
    Sound s(0.35);
    s.Crackle(n, 0.0, 0.12, 10, 1.0f, 1800, 4.0, 0.003);
    s.NoiseBurst(n, 0.0, 0.35, 0.4f, 0.002, 0.05, M::BandPass, 1200, 700, 1.2);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.8f);
    return s;
}

// Wet splats: low noise that closes down, with a few bubbles rising out of it.
void Splat(Sound& s, Noise& n, double at, float amp) {
    s.NoiseBurst(n, at, 0.4, amp, 0.004, 0.08, M::LowPass, 2500, 300, 1.5);
    for (int i = 0; i < 5; ++i) {
        const double t = at + 0.03 + n.Uniform() * 0.25;
        const double f = 300 + n.Uniform() * 500;
        s.Tone(t, 0.05, f, f * 1.8, amp * 0.25f, 0.002, 0.015);
    }
}

Sound Color(Noise& n) {
    Sound s(0.5);
    Splat(s, n, 0.0, 1.0f);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.8f);
    return s;
}

// The paint sucked back into its pot: a splat that swells instead of dying.
Sound ColorBack(Noise& n) {
    Sound s(0.5);
    s.NoiseBurst(n, 0.0, 0.5, 1.0f, 0.42, 10.0, M::LowPass, 300, 2200, 1.5);
    s.Tone(0.3, 0.15, 200, 600, 0.3f, 0.1, 0.1);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f, 0.05);
    return s;
}

Sound ColorBall(Noise& n) {
    Sound s(0.75);
    for (int i = 0; i < 6; ++i) {
        const double at = i * 0.11;
        s.Tone(at, 0.09, 700 + 90 * i, 350 + 60 * i, 0.8f, 0.001, 0.025);
        s.NoiseBurst(n, at, 0.02, 0.3f, 0.0003, 0.004, M::HighPass, 2000, 2000, 0.8);
    }
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f);
    return s;
}

// A rubber squeak: a bright tone that rises, wobbles and falls.
Sound DuckOctopus(Noise& n) {
    Sound s(0.4);
    s.Tone(0.0, 0.4, 1100, 800, 0.8f, 0.02, 0.25, Wave::Square, 22.0, 0.04);
    s.Tone(0.0, 0.4, 2200, 1600, 0.2f, 0.02, 0.2, Wave::Sine, 22.0, 0.04);
    s.NoiseBurst(n, 0.0, 0.4, 0.15f, 0.02, 0.2, M::BandPass, 2500, 2000, 2.0);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.6f, 0.06);
    return s;
}

// The shell cracks in a quick brittle run, then the inside lands wet.
Sound Egg(Noise& n) {
    Sound s(0.45);
    s.NoiseBurst(n, 0.0, 0.02, 0.8f, 0.0002, 0.003, M::BandPass, 5000, 4000, 1.5);
    s.Crackle(n, 0.0, 0.08, 25, 1.0f, 3500, 3.0, 0.0015);
    Splat(s, n, 0.06, 0.6f);
    s.Room(0.25, 0.12f, 0.8);
    s.Finish(0.8f);
    return s;
}

Sound Milk(Noise& n) {
    Sound s(0.75);
    s.NoiseBurst(n, 0.0, 0.75, 1.0f, 0.01, 0.18, M::BandPass, 3000, 500, 0.9);
    for (int i = 0; i < 10; ++i) {
        const double t = 0.05 + n.Uniform() * 0.55;
        const double f = 500 + n.Uniform() * 900;
        s.Tone(t, 0.04, f, f * 1.5, 0.2f, 0.002, 0.012);
    }
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f);
    return s;
}

// A slow, sticky squelch: low noise whose filter wobbles, over a sagging tone.
Sound Honey(Noise& n) {
    Sound s(0.6);
    s.NoiseBurst(n, 0.0, 0.6, 0.8f, 0.05, 0.2, M::BandPass, 250, 900, 3.0);
    s.Tone(0.0, 0.6, 140, 90, 0.5f, 0.05, 0.25, Wave::Triangle, 9.0, 0.15);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.7f, 0.08);
    return s;
}

Sound HotDog(Noise& n) {
    Sound s(0.45);
    s.NoiseBurst(n, 0.0, 0.45, 0.8f, 0.02, 0.09, M::LowPass, 1200, 300, 2.5);
    s.Tone(0.0, 0.3, 220, 130, 0.4f, 0.01, 0.08, Wave::Sine, 14.0, 0.1);
    s.NoiseBurst(n, 0.05, 0.35, 0.12f, 0.05, 0.15, M::HighPass, 5000, 5000, 0.7);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.7f);
    return s;
}

Sound Keyboard(Noise& n) {
    Sound s(0.5);
    const double at[] = {0.0, 0.07, 0.16, 0.22, 0.33, 0.41};
    for (double t : at) {
        s.NoiseBurst(n, t, 0.03, 1.0f, 0.0002, 0.003, M::BandPass, 4200, 4200, 2.0);
        s.Tone(t + 0.004, 0.03, 900, 700, 0.3f, 0.0005, 0.008);
    }
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f);
    return s;
}

// A hammered string: the felt hammer's knock, then three slightly detuned strings per note whose
// partials fall fast at first and slowly after, the higher ones sooner, so the tone darkens as it rings.
Sound Piano(Noise& n) {
    Sound s(1.2);
    const double f = Note(72);
    const double gains[] = {1.0, 0.55, 0.35, 0.22, 0.14, 0.09, 0.06};
    const double detune[] = {-0.0009, 0.0, 0.0011};
    for (int h = 1; h <= 7; ++h) {
        const double fh = f * h * (1.0 + 0.0004 * h * h);
        for (double d : detune) {
            const float g = static_cast<float>(gains[h - 1] / 3.0);
            s.Tone(0.0, 1.2, fh * (1.0 + d), fh * (1.0 + d), g * 0.6f, 0.0008, 0.09 / std::sqrt(h));
            s.Tone(0.0, 1.2, fh * (1.0 + d), fh * (1.0 + d), g * 0.4f, 0.0008, 0.9 / std::sqrt(h));
        }
    }
    s.NoiseBurst(n, 0.0, 0.03, 0.5f, 0.0003, 0.005, M::BandPass, f * 5.0, f * 3.0, 1.0);
    s.Tone(0.0, 0.06, f * 0.5, f * 0.45, 0.25f, 0.0005, 0.015);
    s.Room(0.45, 0.2f);
    s.Finish(0.75f, 0.15);
    return s;
}

Sound MagicCube(Noise& n) {
    Sound s(0.8);
    for (int i = 0; i < 9; ++i) {
        const double t = i * 0.07;
        const double f = Note(84 + (i * 5) % 12);
        s.Bell(t, 0.8 - t, f, 0.5f, 0.25, {1.0, 2.76}, {1.0, 0.3});
    }
    s.NoiseBurst(n, 0.0, 0.8, 0.1f, 0.2, 0.3, M::HighPass, 7000, 7000, 0.7);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.7f, 0.12);
    return s;
}

Sound Orange(Noise& n) {
    Sound s(0.45);
    s.NoiseBurst(n, 0.0, 0.45, 1.0f, 0.003, 0.06, M::BandPass, 2200, 800, 2.0);
    s.Tone(0.0, 0.2, 150, 80, 0.5f, 0.001, 0.04);
    s.Crackle(n, 0.02, 0.2, 8, 0.25f, 5000, 2.0);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.8f);
    return s;
}

// Crockery breaking, then coins spilling out of it.
Sound PiggyBank(Noise& n) {
    Sound s(0.9);
    s.NoiseBurst(n, 0.0, 0.3, 0.9f, 0.0005, 0.05, M::HighPass, 2500, 1500, 0.8);
    s.Crackle(n, 0.0, 0.15, 20, 0.6f, 4000, 3.0);
    for (int i = 0; i < 10; ++i) {
        const double t = 0.12 + n.Uniform() * 0.6;
        const double f = 2600 + n.Uniform() * 1800;
        s.Bell(t, 0.9 - t, f, 0.35f, 0.12, {1.0, 1.48, 2.31}, {1.0, 0.6, 0.4});
    }
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f, 0.1);
    return s;
}

Sound PlantCube(Noise& n) {
    Sound s(0.4);
    s.Crackle(n, 0.0, 0.3, 30, 0.8f, 1400, 2.0, 0.003);
    s.NoiseBurst(n, 0.0, 0.4, 0.5f, 0.01, 0.1, M::LowPass, 800, 300, 0.9);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f);
    return s;
}

Sound Roach(Noise& n) {
    Sound s(0.3);
    s.Crackle(n, 0.0, 0.04, 12, 1.0f, 2800, 4.0, 0.0012);
    s.NoiseBurst(n, 0.02, 0.28, 0.6f, 0.005, 0.05, M::BandPass, 900, 400, 3.0);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.8f);
    return s;
}

Sound Sushi(Noise& n) {
    Sound s(0.3);
    s.NoiseBurst(n, 0.0, 0.3, 1.0f, 0.01, 0.06, M::LowPass, 1000, 250, 1.2);
    s.Tone(0.0, 0.15, 300, 200, 0.3f, 0.005, 0.04);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.7f);
    return s;
}

// Glass: a short bright tick, a few splinters, then high, clear rings (no long hiss under them).
Sound Diamond(Noise& n) {
    Sound s(0.7);
    s.NoiseBurst(n, 0.0, 0.025, 0.5f, 0.0003, 0.004, M::BandPass, 5500, 4500, 2.0);
    s.Crackle(n, 0.0, 0.12, 9, 0.35f, 6000, 5.0, 0.0012);
    for (double f : {2637.0, 3520.0, 4186.0})
        s.Bell(0.01 * (f / 2637.0), 0.7, f, 0.35f, 0.35, {1.0, 2.41}, {1.0, 0.3});
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f, 0.1);
    return s;
}

// A flint flick, then a flame taking with a whoosh.
Sound Lighter(Noise& n) {
    Sound s(0.6);
    s.NoiseBurst(n, 0.0, 0.03, 1.0f, 0.0002, 0.004, M::BandPass, 6000, 6000, 1.5);
    s.Tone(0.0, 0.02, 2500, 2000, 0.3f, 0.0002, 0.004, Wave::Square);
    s.NoiseBurst(n, 0.05, 0.55, 0.8f, 0.12, 0.25, M::BandPass, 500, 2500, 1.2);
    s.Room(0.28, 0.14f, 0.8);
    s.Finish(0.75f);
    return s;
}

// The levels' music: eight bars at 120 beats a minute that loop without a seam (the tails of the last
// bar ring into the first). Soft kick and clap, ticking hats, a plucked bass, marimba chords on the
// off-beats and a bell melody, all in one small room.
Sound Music(Noise& n) {
    constexpr double kBeat = 0.5, kBar = 4 * kBeat, kLoop = 8 * kBar;
    Sound s(kLoop + 1.5);
    struct Chord {
        int bass;
        int notes[3];
    };
    const Chord chords[8] = {{36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}},
                             {36, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 67}}};
    struct Step {
        double beat;
        int note;
    };
    const std::vector<Step> melody[8] = {
        {{0, 76}, {1, 79}, {1.5, 81}, {2, 79}, {3, 76}},
        {{0, 74}, {1, 79}, {2, 74}, {2.5, 72}, {3, 74}},
        {{0, 72}, {1, 76}, {1.5, 79}, {2, 81}, {3, 79}},
        {{0, 77}, {1, 76}, {2, 72}, {3, 74}},
        {{0, 76}, {0.5, 79}, {1, 84}, {2, 81}, {2.5, 79}, {3, 76}},
        {{0, 74}, {1, 79}, {2, 83}, {3, 79}},
        {{0, 81}, {1, 77}, {2, 76}, {2.5, 74}, {3, 72}},
        {{0, 74}, {1, 71}, {2, 74}, {3, 79}},
    };
    for (int bar = 0; bar < 8; ++bar) {
        const double t0 = bar * kBar;
        const Chord& c = chords[bar];
        for (int beat = 0; beat < 4; ++beat) {
            const double at = t0 + beat * kBeat;
            if (beat % 2 == 0) {
                s.Tone(at, 0.3, 110, 42, 0.55f, 0.001, 0.09);
            } else {
                s.NoiseBurst(n, at, 0.15, 0.22f, 0.001, 0.04, M::BandPass, 1700, 1200, 0.9);
                s.Tone(at, 0.06, 230, 180, 0.08f, 0.001, 0.02);
            }
            for (int half = 0; half < 2; ++half)
                s.NoiseBurst(n, at + half * kBeat * 0.5, 0.04, half ? 0.07f : 0.04f, 0.0005, 0.01,
                             M::HighPass, 8000, 7000, 0.7);
            // Marimba chords on the off-beats.
            for (int note : c.notes)
                s.Bell(at + kBeat * 0.5, 0.4, Note(note), 0.09f, 0.22, {1.0, 3.93, 9.2}, {1.0, 0.2, 0.05});
        }
        // The bass: the root on one, again before three, the fifth on four.
        for (auto [beat, semis] :
             {std::pair{0.0, 0}, std::pair{1.5, 0}, std::pair{2.0, 12}, std::pair{3.0, 7}}) {
            const double f = Note(c.bass + semis);
            s.Tone(t0 + beat * kBeat, 0.45, f, f, 0.32f, 0.004, 0.18, Wave::Triangle);
            s.Tone(t0 + beat * kBeat, 0.45, f, f, 0.25f, 0.004, 0.22);
        }
        for (const Step& m : melody[bar])
            s.Bell(t0 + m.beat * kBeat, 0.9, Note(m.note), 0.22f, 0.4, {1.0, 2.0, 3.0, 4.1},
                   {1.0, 0.25, 0.1, 0.04});
    }
    s.Room(0.7, 0.22f, 1.2);
    s.FoldInto(kLoop);
    s.Finish(0.6f, 0.0);
    return s;
}

}  // namespace

const std::vector<ClipRecipe>& Clips() {
    static const std::vector<ClipRecipe> clips = {
        {"heel", Heel},
        {"success", Success},
        {"failed", Failed},
        {"fall", Fall},
        {"balloon", Balloon, true},
        {"basketball", Basketball, true},
        {"bread", Bread, true},
        {"can", Can, true},
        {"cup", Cup, true},
        {"color", Color, true},
        {"color back", ColorBack, true},
        {"colorball", ColorBall, true},
        {"duck-octopus", DuckOctopus, true},
        {"egg", Egg, true},
        {"milk", Milk, true},
        {"honey", Honey, true},
        {"hotdog", HotDog, true},
        {"keyboard", Keyboard, true},
        {"piano", Piano, true},
        {"magic cube", MagicCube, true},
        {"orange", Orange, true},
        {"piggybank", PiggyBank, true},
        {"plant cube", PlantCube, true},
        {"roach", Roach, true},
        {"sushi", Sushi, true},
        {"diamond", Diamond, true},
        {"lighter", Lighter, true},
        {"music", Music},
    };
    return clips;
}

}  // namespace synth

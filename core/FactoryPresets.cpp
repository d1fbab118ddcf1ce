/*
 * Holds the built-in presets as one constant table, built on the first call and shared by every
 * later caller. Each row gives a preset name, a category and a list of pairs of parameter text ID
 * and value. The values are in the parameter's own units, not normalised to 0 to 1, as 22000 for
 * "Freq 5" shows. Rows of one category stand next to each other, from "Init" to "Clean & Stereo".
 * The IDs are plain strings that the compiler can't check, so a parameter that is renamed must be
 * renamed in each row that lists it.
 */
#include "core/PresetManager.h"

// Every value lies on its parameter's range and interval; parameters a preset does not list keep
// their defaults, since applying a factory preset resets everything first.
const std::vector<FactoryPreset>& PresetManager::getFactoryPresets()
{
    // Choices are written as the float form of their enum number, so reordering an enum changes
    // what the rows select. In "Elliptic Carve", "Filter Type" 4 is elliptic and "Distortion Type"
    // 1 is distortionHardClip; in "Pre-Sat Wash", "Reverb Position 2" 0 is fxPre. A digit ending a
    // band parameter's ID counts bands from 1, while the index helpers count from 0: "Crush Bits
    // 3" belongs to band 2 there. Wherever a row sets an effect target to 1 (fxSpread), it also
    // gives that band a "Spread" above zero. "Init" lists a single pair, with distortionNone.
    static const std::vector<FactoryPreset> presets {
        { "Init", "Init", {
            { "Distortion Type", 0.0f } } },
        { "Basic", "Basic", {
            { "Distortion Type", 3.0f }, { "Filter Order", 4.0f }, { "Freq 1", 25.0f }, { "Freq 2", 145.0f },
            { "Freq 3", 816.0f }, { "Freq 4", 4095.0f }, { "Freq 5", 22000.0f }, { "Overlap", 0.0f } } },
        { "Hard Edge", "Hard", {
            { "Distortion Type", 1.0f }, { "Distortion Threshold", 0.7f }, { "Band Gain (Pre) 2", 3.0f },
            { "Band Gain (Pre) 3", 3.0f }, { "MasterGain (Post)", -1.0f } } },
        { "Mid Crunch", "Hard", {
            { "Distortion Type", 1.0f }, { "Distortion Threshold", 0.5f }, { "Freq 2", 250.0f }, { "Freq 3", 1200.0f },
            { "Freq 4", 4000.0f }, { "Band Bypass 1", 1.0f }, { "Band Bypass 4", 1.0f }, { "Band Gain (Pre) 2", 6.0f },
            { "Band Gain (Pre) 3", 4.0f }, { "MasterGain (Post)", 0.3f } } },
        { "Brick Fuzz", "Hard", {
            { "Distortion Type", 1.0f }, { "Distortion Threshold", 0.3f }, { "Filter Order", 6.0f },
            { "Band Gain (Pre) 1", 6.0f }, { "Band Gain (Pre) 2", 10.0f }, { "Band Gain (Pre) 3", 10.0f },
            { "Band Gain (Pre) 4", 6.0f }, { "Band Gain (Post) 4", -4.0f }, { "MasterGain (Post)", 3.5f } } },
        { "Warm Glue", "Soft", {
            { "Distortion Type", 2.0f }, { "Distortion Shape", 2.0f }, { "Soft Compensation", 1.0f },
            { "Filter Order", 2.0f }, { "MasterGain (Post)", 0.6f } } },
        { "Tube Push", "Soft", {
            { "Distortion Type", 2.0f }, { "Distortion Shape", 5.0f }, { "Soft Compensation", 1.0f },
            { "Freq 2", 180.0f }, { "Freq 3", 900.0f }, { "Freq 4", 4500.0f }, { "Band Gain (Pre) 1", 3.0f },
            { "Band Gain (Pre) 2", 6.0f }, { "Band Gain (Pre) 3", 2.0f }, { "MasterGain (Post)", 0.3f } } },
        { "Bass Thicken", "Soft", {
            { "Distortion Type", 2.0f }, { "Distortion Shape", 6.0f }, { "Soft Compensation", 1.0f },
            { "Freq 2", 160.0f }, { "Freq 3", 700.0f }, { "Band Gain (Pre) 1", 8.0f }, { "Band Gain (Pre) 2", 3.0f },
            { "Band Bypass 3", 1.0f }, { "Band Bypass 4", 1.0f }, { "Source Mono Below", 120.0f },
            { "MasterGain (Post)", 1.0f } } },
        { "Velvet Wide", "Soft", {
            { "Distortion Type", 2.0f }, { "Distortion Shape", 3.0f }, { "Soft Compensation", 1.0f },
            { "Band Gain (Pre) 3", 3.0f }, { "Band Gain (Pre) 4", 2.0f }, { "Spread 3", 0.35f }, { "Spread 4", 0.5f },
            { "Mono Below", 150.0f }, { "MasterGain (Post)", 0.2f } } },
        { "Tape Lean", "Sat", {
            { "Distortion Type", 4.0f }, { "Filter Order", 2.0f }, { "Band Gain (Pre) 1", 2.0f },
            { "Band Gain (Pre) 2", 2.0f }, { "Band Gain (Pre) 3", 2.0f }, { "Band Gain (Pre) 4", 1.0f },
            { "MasterGain (Post)", 0.8f } } },
        { "Console Drive", "Sat", {
            { "Distortion Type", 5.0f }, { "Band Gain (Pre) 1", 5.0f }, { "Band Gain (Pre) 2", 5.0f },
            { "Band Gain (Pre) 3", 5.0f }, { "Band Gain (Pre) 4", 4.0f }, { "MasterGain (Post)", 0.8f } } },
        { "Drum Bus", "Sat", {
            { "Distortion Type", 3.0f }, { "Freq 2", 120.0f }, { "Freq 3", 1500.0f }, { "Freq 4", 6000.0f },
            { "Band Gain (Pre) 1", 6.0f }, { "Band Gain (Pre) 3", 4.0f }, { "Band Gain (Pre) 4", 2.0f },
            { "MasterGain (Post)", 0.7f } } },
        { "Air Exciter", "Sat", {
            { "Distortion Type", 6.0f }, { "Filter Order", 6.0f }, { "Freq 4", 6500.0f }, { "Band Bypass 1", 1.0f },
            { "Band Bypass 2", 1.0f }, { "Band Bypass 3", 1.0f }, { "Band Gain (Pre) 4", 10.0f },
            { "Band Gain (Post) 4", -2.0f }, { "MasterGain (Post)", 2.2f } } },
        { "LR Clean Split", "Crossover Types", {
            { "Filter Type", 1.0f }, { "Distortion Type", 3.0f }, { "Band Gain (Pre) 1", 2.0f },
            { "Band Gain (Pre) 2", 2.0f }, { "Band Gain (Pre) 3", 2.0f }, { "Band Gain (Pre) 4", 2.0f },
            { "MasterGain (Post)", 1.8f } } },
        { "Elliptic Carve", "Crossover Types", {
            { "Filter Type", 4.0f }, { "Filter Order", 8.0f }, { "Distortion Type", 1.0f },
            { "Distortion Threshold", 0.6f }, { "Freq 2", 220.0f }, { "Freq 3", 1100.0f }, { "Freq 4", 4200.0f },
            { "Band Bypass 1", 1.0f }, { "Band Bypass 4", 1.0f }, { "Band Gain (Pre) 2", 6.0f },
            { "Band Gain (Pre) 3", 6.0f }, { "MasterGain (Post)", 1.2f } } },
        { "Bessel Punch", "Crossover Types", {
            { "Filter Type", 5.0f }, { "Distortion Type", 5.0f }, { "Freq 2", 100.0f }, { "Freq 3", 1200.0f },
            { "Freq 4", 6000.0f }, { "Band Gain (Pre) 1", 6.0f }, { "Band Gain (Pre) 2", 4.0f },
            { "Band Gain (Pre) 3", 3.0f }, { "Band Gain (Pre) 4", 2.0f }, { "MasterGain (Post)", 0.9f } } },
        { "Gaussian Blend", "Crossover Types", {
            { "Filter Type", 7.0f }, { "Filter Order", 2.0f }, { "Distortion Type", 2.0f },
            { "Distortion Shape", 4.0f }, { "Soft Compensation", 1.0f }, { "Band Gain (Pre) 1", 3.0f },
            { "Band Gain (Pre) 2", 3.0f }, { "Band Gain (Pre) 3", 3.0f }, { "Band Gain (Pre) 4", 3.0f },
            { "MasterGain (Post)", 0.8f } } },
        { "Chebyshev Bite", "Crossover Types", {
            { "Filter Type", 2.0f }, { "Filter Order", 6.0f }, { "Distortion Type", 1.0f },
            { "Distortion Threshold", 0.5f }, { "Band Gain (Pre) 3", 6.0f }, { "Band Gain (Pre) 4", 6.0f },
            { "Band Gain (Post) 4", -2.0f }, { "MasterGain (Post)", -1.2f } } },
        { "Legendre Focus", "Crossover Types", {
            { "Filter Type", 6.0f }, { "Distortion Type", 4.0f }, { "Band Gain (Pre) 2", 4.0f },
            { "Band Gain (Pre) 3", 4.0f }, { "Width 1", 0.0f }, { "Width 2", 0.7f }, { "MasterGain (Post)", 1.3f } } },
        { "Bit Bass", "Crush", {
            { "Distortion Type", 3.0f }, { "Crush Mix 1", 0.6f }, { "Crush Bits 1", 6.0f },
            { "Crush Downsample 1", 1.0f }, { "Crush Drive 1", 6.0f }, { "MasterGain (Post)", 0.8f } } },
        { "Vocal Mids", "Crush", {
            { "Distortion Type", 3.0f }, { "Crush Mix 2", 0.5f }, { "Crush Bits 2", 8.0f },
            { "Crush Downsample 2", 12.0f }, { "Crush Mix 3", 0.5f }, { "Crush Bits 3", 8.0f },
            { "Crush Downsample 3", 10.0f }, { "MasterGain (Post)", 1.9f } } },
        { "Fizzy Top", "Crush", {
            { "Distortion Type", 3.0f }, { "Crush Mix 4", 0.5f }, { "Crush Bits 4", 10.0f },
            { "Crush Downsample 4", 6.0f }, { "Crush Downsample Mode 4", 1.0f }, { "MasterGain (Post)", 1.4f } } },
        { "Lo-Fi Glue", "Crush", {
            { "Distortion Type", 4.0f }, { "Crush Mix 1", 0.35f }, { "Crush Bits 1", 10.0f },
            { "Crush Downsample 1", 3.0f }, { "Crush Steps 1", 1.0f }, { "Crush Mix 2", 0.35f },
            { "Crush Bits 2", 10.0f }, { "Crush Downsample 2", 3.0f }, { "Crush Steps 2", 1.0f },
            { "Crush Mix 3", 0.35f }, { "Crush Bits 3", 10.0f }, { "Crush Downsample 3", 3.0f },
            { "Crush Steps 3", 1.0f }, { "Crush Mix 4", 0.35f }, { "Crush Bits 4", 10.0f },
            { "Crush Downsample 4", 3.0f }, { "Crush Steps 4", 1.0f }, { "MasterGain (Post)", 1.5f } } },
        { "Crushed Width", "Crush", {
            { "Distortion Type", 3.0f }, { "Spread 3", 0.5f }, { "Spread 4", 0.6f }, { "Mono Below", 150.0f },
            { "Crush Mix 3", 0.8f }, { "Crush Bits 3", 5.0f }, { "Crush Downsample 3", 4.0f },
            { "Crush Target 3", 1.0f }, { "Crush Mix 4", 0.8f }, { "Crush Bits 4", 5.0f },
            { "Crush Downsample 4", 4.0f }, { "Crush Target 4", 1.0f }, { "MasterGain (Post)", 0.6f } } },
        { "Wide Shimmer", "Chorus", {
            { "Distortion Type", 3.0f }, { "Spread 3", 0.5f }, { "Spread 4", 0.5f }, { "Mono Below", 150.0f },
            { "Chorus Mix 3", 0.7f }, { "Chorus Rate 3", 0.6f }, { "Chorus Depth 3", 0.5f },
            { "Chorus Delay 3", 8.0f }, { "Chorus Target 3", 1.0f }, { "Chorus Mix 4", 0.7f },
            { "Chorus Rate 4", 0.8f }, { "Chorus Depth 4", 0.5f }, { "Chorus Delay 4", 6.0f },
            { "Chorus Target 4", 1.0f }, { "MasterGain (Post)", 0.7f } } },
        { "Detuned Mids", "Chorus", {
            { "Distortion Type", 2.0f }, { "Distortion Shape", 3.0f }, { "Soft Compensation", 1.0f },
            { "Chorus Mix 2", 0.5f }, { "Chorus Rate 2", 0.3f }, { "Chorus Depth 2", 0.3f },
            { "Chorus Delay 2", 18.0f }, { "Chorus Voices 2", 3.0f }, { "Chorus Mix 3", 0.5f },
            { "Chorus Rate 3", 0.35f }, { "Chorus Depth 3", 0.3f }, { "Chorus Delay 3", 16.0f },
            { "Chorus Voices 3", 3.0f }, { "MasterGain (Post)", 2.3f } } },
        { "Still Doubler", "Chorus", {
            { "Distortion Type", 3.0f }, { "Spread 3", 0.6f }, { "Spread 4", 0.6f }, { "Mono Below", 150.0f },
            { "Chorus Mix 3", 0.5f }, { "Chorus Rate 3", 0.0f }, { "Chorus Delay 3", 22.0f },
            { "Chorus Target 3", 1.0f }, { "Chorus Mix 4", 0.5f }, { "Chorus Rate 4", 0.0f },
            { "Chorus Delay 4", 17.0f }, { "Chorus Target 4", 1.0f }, { "MasterGain (Post)", 0.5f } } },
        { "Flanged Top", "Chorus", {
            { "Distortion Type", 3.0f }, { "Chorus Mix 4", 0.6f }, { "Chorus Rate 4", 0.25f },
            { "Chorus Depth 4", 0.7f }, { "Chorus Delay 4", 2.0f }, { "Chorus Feedback 4", 0.6f },
            { "MasterGain (Post)", 1.5f } } },
        { "Mid Room", "Reverb", {
            { "Distortion Type", 3.0f }, { "Reverb Mix 2", 0.25f }, { "Reverb Size 2", 0.35f },
            { "Reverb Length 2", 0.8f }, { "Reverb Mix 3", 0.25f }, { "Reverb Size 3", 0.35f },
            { "Reverb Length 3", 0.8f }, { "MasterGain (Post)", 1.7f } } },
        { "Airy Hall", "Reverb", {
            { "Distortion Type", 3.0f }, { "Reverb Mix 4", 0.35f }, { "Reverb Size 4", 0.8f },
            { "Reverb Length 4", 3.5f }, { "Reverb High-pass 4", 800.0f }, { "Reverb Width 4", 1.0f },
            { "MasterGain (Post)", 1.3f } } },
        { "Spread Ambience", "Reverb", {
            { "Distortion Type", 3.0f }, { "Spread 2", 0.3f }, { "Spread 3", 0.4f }, { "Spread 4", 0.4f },
            { "Mono Below", 150.0f }, { "Reverb Mix 2", 0.6f }, { "Reverb Size 2", 0.6f }, { "Reverb Length 2", 1.6f },
            { "Reverb Target 2", 1.0f }, { "Reverb Mix 3", 0.6f }, { "Reverb Size 3", 0.6f },
            { "Reverb Length 3", 1.6f }, { "Reverb Target 3", 1.0f }, { "Reverb Mix 4", 0.6f },
            { "Reverb Size 4", 0.6f }, { "Reverb Length 4", 1.6f }, { "Reverb Target 4", 1.0f },
            { "MasterGain (Post)", 0.6f } } },
        { "Pre-Sat Wash", "Reverb", {
            { "Distortion Type", 1.0f }, { "Distortion Threshold", 0.6f }, { "Reverb Mix 2", 0.4f },
            { "Reverb Length 2", 2.5f }, { "Reverb Position 2", 0.0f }, { "Reverb Mix 3", 0.4f },
            { "Reverb Length 3", 2.5f }, { "Reverb Position 3", 0.0f }, { "Band Gain (Pre) 2", 4.0f },
            { "Band Gain (Pre) 3", 4.0f }, { "MasterGain (Post)", -0.9f } } },
        { "Broken Radio", "FX Combos", {
            { "Distortion Type", 1.0f }, { "Distortion Threshold", 0.5f }, { "Freq 2", 300.0f }, { "Freq 3", 1200.0f },
            { "Freq 4", 3500.0f }, { "Band Gain (Post) 1", -18.0f }, { "Band Gain (Post) 4", -12.0f },
            { "Band Gain (Pre) 2", 6.0f }, { "Band Gain (Pre) 3", 4.0f }, { "Crush Mix 2", 0.6f },
            { "Crush Bits 2", 6.0f }, { "Crush Downsample 2", 8.0f }, { "Reverb Mix 3", 0.2f },
            { "Reverb Size 3", 0.2f }, { "Reverb Length 3", 0.5f }, { "MasterGain (Post)", 4.2f } } },
        { "Tape Room", "FX Combos", {
            { "Distortion Type", 4.0f }, { "Filter Order", 2.0f }, { "Band Gain (Pre) 1", 2.0f },
            { "Band Gain (Pre) 2", 2.0f }, { "Band Gain (Pre) 3", 2.0f }, { "Band Gain (Pre) 4", 1.0f },
            { "Crush Mix 3", 0.3f }, { "Crush Bits 3", 12.0f }, { "Crush Downsample 3", 2.0f },
            { "Crush Mix 4", 0.3f }, { "Crush Bits 4", 12.0f }, { "Crush Downsample 4", 2.0f },
            { "Chorus Mix 3", 0.3f }, { "Chorus Rate 3", 0.4f }, { "Chorus Depth 3", 0.2f }, { "Reverb Mix 2", 0.2f },
            { "Reverb Size 2", 0.3f }, { "Reverb Length 2", 0.9f }, { "Reverb Mix 3", 0.2f },
            { "Reverb Size 3", 0.3f }, { "Reverb Length 3", 0.9f }, { "MasterGain (Post)", 1.7f } } },
        { "Space Fuzz", "FX Combos", {
            { "Distortion Type", 1.0f }, { "Distortion Threshold", 0.4f }, { "Band Gain (Pre) 2", 8.0f },
            { "Band Gain (Pre) 3", 8.0f }, { "Band Gain (Pre) 4", 6.0f }, { "Spread 3", 0.5f }, { "Spread 4", 0.5f },
            { "Mono Below", 150.0f }, { "Chorus Mix 3", 0.6f }, { "Chorus Rate 3", 0.5f }, { "Chorus Depth 3", 0.6f },
            { "Chorus Target 3", 1.0f }, { "Chorus Mix 4", 0.6f }, { "Chorus Rate 4", 0.7f },
            { "Chorus Depth 4", 0.6f }, { "Chorus Target 4", 1.0f }, { "Reverb Mix 4", 0.4f },
            { "Reverb Size 4", 0.85f }, { "Reverb Length 4", 5.0f }, { "Reverb Width 4", 1.0f },
            { "MasterGain (Post)", -0.1f } } },
        { "Dream Bass", "FX Combos", {
            { "Distortion Type", 2.0f }, { "Distortion Shape", 6.0f }, { "Soft Compensation", 1.0f },
            { "Freq 2", 160.0f }, { "Freq 3", 900.0f }, { "Band Gain (Pre) 1", 6.0f }, { "Source Mono Below", 120.0f },
            { "Spread 3", 0.4f }, { "Mono Below", 150.0f }, { "Chorus Mix 3", 0.5f }, { "Chorus Rate 3", 0.3f },
            { "Chorus Depth 3", 0.5f }, { "Chorus Target 3", 2.0f }, { "Reverb Mix 4", 0.35f },
            { "Reverb Size 4", 0.7f }, { "Reverb Length 4", 3.0f }, { "MasterGain (Post)", 1.8f } } },
        { "Bit Cathedral", "FX Combos", {
            { "Distortion Type", 3.0f }, { "Crush Mix 2", 0.5f }, { "Crush Bits 2", 7.0f },
            { "Crush Downsample 2", 6.0f }, { "Crush Mix 3", 0.5f }, { "Crush Bits 3", 7.0f },
            { "Crush Downsample 3", 6.0f }, { "Crush Mix 4", 0.5f }, { "Crush Bits 4", 7.0f },
            { "Crush Downsample 4", 6.0f }, { "Reverb Mix 2", 0.35f }, { "Reverb Size 2", 0.9f },
            { "Reverb Length 2", 6.0f }, { "Reverb Mix 3", 0.35f }, { "Reverb Size 3", 0.9f },
            { "Reverb Length 3", 6.0f }, { "Reverb Mix 4", 0.35f }, { "Reverb Size 4", 0.9f },
            { "Reverb Length 4", 6.0f }, { "Reverb Width 4", 1.0f }, { "MasterGain (Post)", 3.8f } } },
        { "Mono Bass", "Clean & Stereo", {
            { "Distortion Type", 0.0f }, { "Source Mono Below", 150.0f } } },
        { "Stereo Widen", "Clean & Stereo", {
            { "Distortion Type", 0.0f }, { "Spread 2", 0.15f }, { "Spread 3", 0.4f }, { "Spread 4", 0.6f },
            { "Mono Below", 150.0f }, { "Source Mono Below", 120.0f } } },
        { "Focus Center", "Clean & Stereo", {
            { "Distortion Type", 0.0f }, { "Width 1", 0.0f }, { "Width 2", 0.6f }, { "Width 3", 0.8f } } },
    };

    // The table is a function-local static, so C++ builds it once even when several threads make
    // the first call together. It is const and stays in place until the program shuts down, so
    // callers may keep the reference, or pointers to its rows, without copying. Positions in the
    // vector follow the order of the rows above: "Init" is 0, "Basic" is 1 and "Hard Edge" is 2.
    // Inserting a row in the middle therefore moves the position of each later one, while its name
    // stays the same.
    return presets;
}

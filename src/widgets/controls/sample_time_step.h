#pragma once

// Steps a time held in samples by whole tenths of a millisecond at a sampling frequency in kHz
// (44.1, 48, 88.2, 96): the value is rounded to tenths of a millisecond, moved by steps and turned
// back into samples, truncating. At 48 kHz, 480 samples step up to 484 (10.1 ms) and down to 475
// (9.9 ms). A frequency below 0.1 kHz cannot be stepped: the value comes back unchanged. Results
// beyond the int range are held at its ends.
int stepSampleTime(int value, int steps, double kHz);

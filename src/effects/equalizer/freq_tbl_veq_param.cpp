/*
 * Maps a band-frequency parameter's value to a table frequency, and a frequency back to an index,
 * through VEQFrequencyTable.
 */
#include "effects/equalizer/freq_tbl_veq_param.h"

#include "effects/equalizer/veq_frequency_table.h"

double FreqTblVEQParam::toReal(int value) const
{
    return VEQFrequencyTable::frequency(value);
}

int FreqTblVEQParam::toValue(float real) const
{
    return VEQFrequencyTable::indexAtLeast(real);
}

// The regulation the company applies to THR, which decides how a length of service counts.

#pragma once

namespace pg {

// Which regulation the company applies to the religious-holiday allowance (THR). It is one of
// the company settings and decides how the payroll computation counts a length of service.
enum class AturanThr
{
    // The older rule and the default: nothing below 90 days of service, pro rata by months up to
    // 364 days, the full base salary from 365 days on.
    TigaBulan,
    // The current regulation: pro rata by months from one month of continuous service, the full
    // base salary from twelve months on.
    SatuBulan,
};

} // namespace pg

#pragma once

#include "printing/SlipGaji.h"
#include "printing/SlipThr.h"

#include <QString>

class QByteArray;

namespace pg::test {

// A month's salary of an ordinary employee with every income and deduction filled in; the
// name is stored in mixed case.
SlipGaji sampleGaji();
// An allowance after a few years of service.
SlipThr sampleThr();

// The salary and THR slip cases of the golden files, by name.
SlipGaji gajiCase(const QString& name);
SlipThr thrCase(const QString& name);

// Compares the text with golden/<name>.txt and fails at the first line that differs. With
// PENGGAJIAN_UPDATE_GOLDEN=1 in the environment the file is written instead.
void compareGolden(const QString& name, const QString& actual);

} // namespace pg::test

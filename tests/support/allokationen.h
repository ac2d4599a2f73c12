// Counts every allocation through the global operator new of the test
// program that uses it: referring to AllokationenBisher() links the counting
// operators (every form of new, and the deletes that match them) into the
// program. A test reads the count before and after the work it checks.
#pragma once

long AllokationenBisher();

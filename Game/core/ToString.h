#ifndef KAVREL_CORE_TOSTRING_H
#define KAVREL_CORE_TOSTRING_H

/*
  Numbers, pointers and truth values as text, for log lines, on-screen
  counters and debug dumps built by concatenation:
      LOG_ERROR("Tried to get NULL timer: entityID=" + toString(id, 10) + ...);

  Integers take a radix of 10, 16 or 8. In radix 10 a negative value gets a
  leading minus sign; in radix 16 (lower-case digits) and 8 a negative value
  shows the bits of its converted width as unsigned: int and short convert as
  32-bit int, long as 64-bit long. Unsigned values always show their own
  value. Any other radix logs an error and gives an empty string. No plus
  sign, padding or digit grouping is ever added.
*/

#include <string>

std::string toString(long value, int radix);
std::string toString(int value, int radix);
std::string toString(short value, int radix);
std::string toString(unsigned long value, int radix);
std::string toString(unsigned int value, int radix);
std::string toString(unsigned short value, int radix);

// Up to 24 significant digits ("%.24g"): fixed notation for decimal exponents
// from -4 to 23, otherwise exponential with a signed exponent of at least two
// digits ("1.00000000000000001988462e+30"); trailing zeros and a bare point
// are dropped ("0.5", "1"). A float is
// shown by the digits of its exact double value: 0.1f gives
// "0.100000001490116119384766". The long double form converts to double
// first, so it gives the double's text for the same value.
std::string toString(double value);
std::string toString(long double value);
std::string toString(float value);

// "0x" and at least eight upper-case hexadecimal digits: a null pointer gives
// "0x00000000"; a 64-bit address shows all its digits.
std::string toString(const void* pointer);

// "true" or "false".
std::string toString(bool value);

#endif

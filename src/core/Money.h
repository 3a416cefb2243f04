#pragma once
// Exact sums of money. An amount is a double in yen as the ledger stores it, and what it
// stands for is the decimal it was written as: 0.1 is one tenth, not the binary number
// nearest to it. MoneySum adds those decimals exactly, so 0.1 + 0.2 − 0.3 is 0 whatever
// the order, and every window that sums the same entries shows the same figure.
//
// Amounts in whole hundredths (nearly all of them) are recognised cheaply; an amount with
// finer decimals is taken as its shortest decimal text, kept to 1E-12 yen. Amounts beyond
// ±1E+18 and infinities, which no one types, are summed as plain binary numbers beside
// the exact part. An empty amount (NaN) adds nothing.

class MoneySum {
public:
    void add(double amount);
    void subtract(double amount);
    void add(const MoneySum& other);
    void subtract(const MoneySum& other);

    // The double nearest to the exact sum.
    double value() const;

    // Whether subtracting the amount undoes adding it exactly: true for every amount but
    // those summed as binary numbers (beyond ±1E+18, infinities).
    static bool takesBackExactly(double amount);

private:
    __extension__ typedef __int128 Units;
    // In 1E-12 yen: a sum of 10^8 amounts of 10^18 yen still fits.
    Units m_units = 0;
    long double m_outside = 0;
};

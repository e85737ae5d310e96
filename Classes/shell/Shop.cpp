/*
 * Copies twenty-one positional arguments into a merchant record, turning four of them into whole
 * numbers through PublicClass::ToInt and keeping the rest, amounts included, as given.
 */
#include "shell/Shop.h"

#include "shell/PublicClass.h"

void Shop::init(float a1, float a2, const std::string& a3, const std::string& a4, const std::string& a5,
                const std::string& a6, const std::string& a7, const std::string& a8, const std::string& a9,
                const std::string& a10, const std::string& a11, const std::string& a12, const std::string& a13,
                const std::string& a14, const std::string& a15, const std::string& a16, const std::string& a17,
                const std::string& a18, const std::string& a19, const std::string& a20, const std::string& a21) {
    m_float1 = a1;
    m_float2 = a2;
    m_text3 = a3;
    m_text5 = a4;
    m_text6 = a5;
    m_int7 = PublicClass::ToInt(a6);
    m_amount8 = a7;
    m_amount9 = a8;
    m_amount10 = a9;
    m_amount11 = a10;
    m_amount12 = a11;
    m_text14 = a12;
    m_text15 = a13;
    m_text16 = a14;
    m_text17 = a15;
    m_text20 = a16;
    m_text21 = a17;
    // Argument order and member order part here: 18 goes to m_int25, 19 to m_int22, 20 to m_int24
    // and 21 to m_text23.
    m_int25 = PublicClass::ToInt(a18);
    m_int22 = PublicClass::ToInt(a19);
    m_int24 = PublicClass::ToInt(a20);
    m_text23 = a21;
}

#pragma once
// A merchant record as a plain value. No screen fills or reads it yet, so its
// members carry their place in the record and their kind rather than a meaning.
#include <string>
#include <vector>

class Shop {
public:
    Shop() = default;

    // Fills the record from two numbers and nineteen texts (arguments 3 to 21);
    // the texts read as whole numbers go through the usual lenient reading
    // (no number: 0). Members 4, 13, 18 and 19 are left as they are.
    void init(float a1, float a2, const std::string& a3, const std::string& a4, const std::string& a5,
              const std::string& a6, const std::string& a7, const std::string& a8, const std::string& a9,
              const std::string& a10, const std::string& a11, const std::string& a12, const std::string& a13,
              const std::string& a14, const std::string& a15, const std::string& a16, const std::string& a17,
              const std::string& a18, const std::string& a19, const std::string& a20, const std::string& a21);

    float m_float1 = -1.0f;
    float m_float2 = -1.0f;
    std::string m_text3;
    std::vector<std::string> m_list4;
    std::string m_text5;
    std::string m_text6;
    int m_int7 = 0;
    std::string m_amount8 = "0.00";
    std::string m_amount9 = "0.00";
    std::string m_amount10 = "0.00";
    std::string m_amount11 = "0.00";
    std::string m_amount12 = "0.00";
    int m_int13 = 0;
    std::string m_text14;
    std::string m_text15;
    std::string m_text16;
    std::string m_text17;
    std::string m_text18;
    int m_int19 = 0;
    std::string m_text20;
    std::string m_text21;
    int m_int22 = 0;
    std::string m_text23;
    int m_int24 = 0;
    int m_int25 = 0;
};

#pragma once

class TMemAPIBasic;

// One parameter of the memory API named by its element and parameter keys ("kAUXPair", "kPairFS"),
// resolved once into the global element index and parameter number that getValue and setValue
// take. A name the registry does not know leaves the parameter invalid; reads of an invalid
// parameter answer 0 and writes do nothing.
class NamedParameter {
public:
    NamedParameter() = default;
    NamedParameter(const TMemAPIBasic& api, const char* elementKey, const char* parameterKey);

    bool isValid() const { return m_element >= 0 && m_parameter >= 0; }
    int element() const { return m_element; }
    int parameter() const { return m_parameter; }
    // The same element, another parameter.
    NamedParameter withParameter(int parameter) const;

    int read(const TMemAPIBasic& api, int channel) const;
    // Written with every mark and sent to the console.
    void write(TMemAPIBasic& api, int channel, int value) const;

private:
    NamedParameter(int element, int parameter)
        : m_element(element)
        , m_parameter(parameter)
    {
    }

    int m_element = -1;
    int m_parameter = -1;
};

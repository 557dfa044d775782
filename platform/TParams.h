// TParams, the data-access parameter list that the plug-in fills and hosts bind into their queries.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TObject.h"
#include "platform/Variant.h"

enum TFieldType { ftUnknown, ftInteger, ftSmallint, ftString };
enum TParamType { ptUnknown, ptInput };

// One named parameter; its value starts null.
class NHOST_API TParam : public TObject {
public:
    TParam(TFieldType Tipo, std::string Nome, TParamType Direcao);
    ~TParam() override;

    const std::string& Name() const { return FNome; }
    TFieldType DataType() const { return FTipo; }
    TParamType ParamType() const { return FDirecao; }
    const Variant& Value() const { return FValor; }

    void AsInteger(std::int32_t Valor);
    void AsSmallInt(std::int16_t Valor);
    void AsString(std::string Valor);
    // Null reads as 0, a text holding a whole decimal number as that number; raises Exception when the value is not
    // a whole number within 32 bits.
    std::int32_t AsInteger() const;
    std::string AsString() const;  // the plain text of the value

private:
    TFieldType FTipo;
    std::string FNome;
    TParamType FDirecao;
    Variant FValor = Variant::Nulo();
};

// The list owns its parameters; references to them stay valid as long as the list lives.
class NHOST_API TParams : public TObject {
public:
    TParams();
    ~TParams() override;

    // Adds a parameter at the end and gives it back.
    TParam& CreateParam(TFieldType Tipo, const std::string& Nome, TParamType Direcao);
    int Count() const { return static_cast<int>(FItens.size()); }
    // Raises Exception when the position is outside 0 .. Count() - 1.
    TParam& Items(int Indice);
    const TParam& Items(int Indice) const;
    // nullptr when there is none of that name; names compare without regard to ASCII case.
    const TParam* FindParam(const std::string& Nome) const;

private:
    std::vector<std::unique_ptr<TParam>> FItens;
};

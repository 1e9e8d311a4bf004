// Forward declarations of the reflection library's types. Include this where a type is only named;
// include its own header to use it.
#pragma once

#include <type_traits>

class UObjectBase;
class UObjectBaseUtility;
class UObject;
class UPackage;
class UField;
class UStruct;
class UScriptStruct;
class UClass;
class UEnum;
class FObjectInitializer;

class FField;
class FFieldClass;
class FProperty;
class FBoolProperty;
class FNumericProperty;
class FEnumProperty;
class FStringProperty;
class FNameProperty;
class FTextProperty;
class FArrayProperty;
class FSetProperty;
class FMapProperty;
class FStructProperty;
class FObjectProperty;

class FScriptArrayHelper;
class FScriptSetHelper;
class FScriptMapHelper;

// The class descriptor of C++ class T (defined in "Declaration/ReflectedType.h").
template<class T>
UClass* StaticClass();

// The classes the reflection system builds itself (UObject, UClass, UPackage, ...) name themselves
// with FIntrinsicSelf; a subclass inherits the alias naming its base, which tells the two apart.
template<class T>
concept CIntrinsicClass = requires { typename T::FIntrinsicSelf; } && std::is_same_v<typename T::FIntrinsicSelf, T>;

// TFunctionRef<Ret(Args...)>: a non-owning reference to something callable, two pointers wide.
//
// It is meant for parameters: a function that takes one calls it before returning and never stores it.
// The callable (typically a lambda written at the call site) must outlive the reference; a temporary
// passed as an argument lives until the call returns, which is exactly long enough.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

template<class Signature> class TFunctionRef;

template<class Ret, class... Args>
class TFunctionRef<Ret(Args...)>
{
public:
	template<class FunctionType>
		requires(!std::is_same_v<std::remove_cvref_t<FunctionType>, TFunctionRef> && std::is_invocable_r_v<Ret, FunctionType&, Args...>)
	TFunctionRef(FunctionType&& Function)
		: Callable(const_cast<void*>(static_cast<const void*>(std::addressof(Function))))
		, Invoker(&Invoke<std::remove_reference_t<FunctionType>>)
	{
	}

	Ret operator()(Args... Arguments) const { return Invoker(Callable, std::forward<Args>(Arguments)...); }

private:
	template<class FunctionType>
	static Ret Invoke(void* Callable, Args... Arguments)
	{
		return (*static_cast<FunctionType*>(Callable))(std::forward<Args>(Arguments)...);
	}

	void* Callable;
	Ret (*Invoker)(void*, Args...);
};

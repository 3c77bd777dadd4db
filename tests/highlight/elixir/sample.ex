# Sample for the Elixir highlighter: every construct it tells apart.
defmodule Kiv.Greeter do
  @moduledoc """
  A heredoc over lines with "quotes", #{1 + 1} and # no comment.
  """
  @default_name "world"
  @ratio 1.5e-3

  defstruct name: @default_name, count: 0x1F

  @doc ~S(A sigil with \n no escape)
  @spec greet(String.t(), non_neg_integer) :: String.t()
  def greet(name \\ @default_name, times \\ 2) when is_binary(name) do
    text = "Hello, #{String.upcase(name)}! \"Quoted\" with a tab\t and #{"nested #{times}"}"
    chars = 'a charlist'
    words = ~w[alpha beta gamma]a
    pattern = ~r/^\d+\/[a-z]*$/i
    Enum.map_join(1..times, " ", fn i -> text <> Integer.to_string(i * 2) end)
    |> then(&(&1 <> inspect({chars, words, pattern})))
  end

  defp classify(value) do
    case value do
      nil -> :nothing
      n when is_integer(n) and n > 0 -> {:ok, n}
      %{name: name} -> {:named, name}
      _ -> :error
    end
  end

  def run do
    with {:ok, n} <- classify(42),
         true <- n > 10 do
      receive do
        {:msg, body} -> IO.puts(body)
      after
        1_000 -> IO.puts("timeout #{n}")
      end
    else
      err -> raise ArgumentError, message: "bad: #{inspect(err)}"
    end
  end

  def char_code, do: ?a + 6.02E+23
end

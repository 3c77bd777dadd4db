{-# LANGUAGE OverloadedStrings #-}
-- Sample for the Haskell highlighter: every construct it tells apart.
{- A block comment over lines
   with "quotes" and -- no line comment inside. -}
module Main (main, Greeter(..)) where

import qualified Data.Map.Strict as Map
import Data.List (foldl', sortBy)
import Data.Ord (comparing)

-- | A greeter with a name and a count.
data Greeter = Greeter
  { name  :: String
  , count :: !Int
  } deriving (Show, Eq)

newtype Ratio = Ratio Double

class Describe a where
  describe :: a -> String

instance Describe Greeter where
  describe g = "Greeter " ++ show (name g) ++ " \"quoted\"\t"

greet :: Greeter -> Int -> String
greet g times
  | times <= 0 = ""
  | otherwise  = concat (replicate times (name g)) <> suffix
  where
    suffix = if count g > 0x1F then "!" else "."

total :: [Int] -> Int
total = foldl' (+) 0 . filter even . map (* 2)

ratio :: Double
ratio = 1.5e-3 * 6.02E+23 / 2

chars :: [Char]
chars = ['a', '\n', '\'', 'z']

main :: IO ()
main = do
  let g = Greeter { name = "kiv", count = 42 }
      g' = g { count = count g `div` 2 }
      m = Map.fromList [(1 :: Int, "one"), (2, "two")]
  putStrLn (describe g')
  mapM_ print (Map.toList m)
  case Map.lookup 3 m of
    Nothing -> putStrLn "missing"
    Just v  -> putStrLn v
  print (total [1 .. 10], x --> y)
  where x --> y = x + y
